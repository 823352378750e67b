/*
 * Works out why a file cannot be read and builds the text that names it in a failure. The " while
 * reading '" marker that ReadingFileText writes is what ReadingFileContext later searches for, to
 * tell a first failure from one that already names a file.
 */
#include "V3D_FileProblem.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace Vantor3D {

std::string FileProblem(const std::string& fileName)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(fileName, error);
    if (error)
        return error.message();
    if (fs::is_directory(status))
        return std::make_error_code(std::errc::is_a_directory).message();
    // Cleared so that an errno left over from earlier calls is not reported as the reason the open
    // failed.
    errno = 0;
    std::ifstream file(fileName, std::ios::in | std::ios::binary);
    if (!file.is_open())
        return errno ? std::strerror(errno) : "Unable to open the file";
    if (file.peek() == std::ifstream::traits_type::eof())
        return file.bad() ? "Unable to read the file" : "The file is empty";
    return std::string();
}

namespace {
const char READING[] = " while reading '";
}

std::string ReadingFileText(const std::string& fileName, const std::string& reason)
{
    return READING + fileName + "'" + (reason.empty() ? std::string() : ": " + reason);
}

std::string ReadingFileContext(const ExceptionBase& failure, const std::string& fileName)
{
    if (std::string(failure.what()).find(READING) != std::string::npos)
        return ", named in '" + fileName + "'";
    return ReadingFileText(fileName, FileProblem(fileName));
}

}
