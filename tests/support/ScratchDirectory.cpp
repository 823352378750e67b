/*
 * Makes a uniquely named folder under the temporary directory, can make it the working directory,
 * and on destruction goes back and deletes it with its contents.
 */
#include "ScratchDirectory.h"

#include <stdexcept>
#include <stdlib.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

ScratchDirectory::ScratchDirectory(const std::string& prefix) : m_owner(getpid())
{
    // mkdtemp replaces the trailing XXXXXX in place, so the buffer it fills becomes the folder's
    // path.
    std::string pattern = (fs::temp_directory_path() / (prefix + "_XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a scratch directory " + pattern);
    m_path = pattern;
}

ScratchDirectory::~ScratchDirectory()
{
    // A forked child shares m_owner but has another pid, so it leaves the folder and working
    // directory alone.
    if (getpid() != m_owner)
        return;
    // Errors are collected rather than thrown, so the destructor never throws.
    std::error_code ignored;
    if (!m_enteredFrom.empty())
        fs::current_path(m_enteredFrom, ignored);
    fs::remove_all(m_path, ignored);
}

void ScratchDirectory::enter()
{
    // Only the first enter records where it came from, so the destructor returns to the directory
    // before it even after several enters.
    if (m_enteredFrom.empty())
        m_enteredFrom = fs::current_path();
    fs::current_path(m_path);
}
