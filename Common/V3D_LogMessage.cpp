/*
 * Log helpers that append the newline; LogMessage always uses the CORE channel.
 */
#include "V3D_Log.h"

namespace Vantor3D {

void LogMessage(const std::string& text)
{
    GetLog().channel(LOGCHANNEL_CORE).write(text + "\n");
}

void LogChannelMessage(const LogChannel& channel, const std::string& text)
{
    GetLog().channel(channel).write(text + "\n");
}

}
