// A temporary folder for one test, removed with the object.
#pragma once

#include <filesystem>
#include <string>

class TmpDir {
  public:
    TmpDir();
    ~TmpDir();
    TmpDir(const TmpDir&) = delete;
    TmpDir& operator=(const TmpDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    /** Writes `bytes` to the relative path `rel`, creating folders. */
    void write(const std::string& rel, const std::string& bytes) const;

  private:
    std::filesystem::path path_;
};
