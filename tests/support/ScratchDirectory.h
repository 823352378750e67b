#pragma once
// A fresh directory under the system's temporary folder, removed with everything in it when
// the object goes. Entered, it is the working directory until then. A forked child (a death
// test) that exits leaves it to the process that made it.
#include <filesystem>
#include <string>
#include <sys/types.h>

class ScratchDirectory {
public:
    // Named "<temp>/<prefix>_XXXXXX".
    explicit ScratchDirectory(const std::string& prefix);
    // Goes back to the directory it was entered from, then removes the folder.
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    void enter();
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
    std::filesystem::path m_enteredFrom;
    pid_t m_owner;
};
