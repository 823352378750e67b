#pragma once
// Naming the file behind a failure: a reader's own message says what went wrong, these add
// which file it was and, when the file system shows it, why.
#include "V3D_ExceptionBase.h"

#include <string>

namespace Vantor3D {

// Why the file cannot serve as a data file: missing, a folder, unreadable or empty; empty
// when nothing about the file itself is wrong.
std::string FileProblem(const std::string& fileName);

// " while reading '<file>'", then ": " and the reason when there is one.
std::string ReadingFileText(const std::string& fileName, const std::string& reason);

// What ReadingFile adds to a failure: the reading text, or, when the failure names a file read
// already, ", named in '<file>'", for that file was named in this one.
std::string ReadingFileContext(const ExceptionBase& failure, const std::string& fileName);

// Runs read; an engine exception leaving it names the file and its problem.
template <typename Read> decltype(auto) ReadingFile(const std::string& fileName, Read&& read)
{
    try {
        return read();
    } catch (ExceptionBase& e) {
        e.addContext(ReadingFileContext(e, fileName));
        throw;
    }
}

}
