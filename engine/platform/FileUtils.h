// Where files live: one or more asset folders (read-only content) and the writable folder
// (ends with '/'). Files written to the writable folder go to a temporary name, are synced and
// renamed, so a crash never leaves half a file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class FileUtils final {
public:
    static FileUtils& instance();

    void setAssetPaths(const std::vector<std::string>& folders);
    const std::vector<std::string>& getAssetPaths() const { return m_assetPaths; }
    void setWritablePath(const std::string& folder);  // created if missing
    const std::string& getWritablePath() const { return m_writablePath; }

    // Full path of an asset (or of an absolute / writable-folder path); empty if not found.
    std::string fullPathForFilename(const std::string& file) const;
    bool isFileExist(const std::string& file) const;
    // Whether a name read from an asset file (a particle file's picture, an atlas page) stays
    // inside the asset folders: relative, with no ".." step.
    static bool isConfinedAssetName(const std::string& name);
    bool getData(const std::string& file, std::vector<uint8_t>& out) const;
    std::string getStringFromFile(const std::string& file) const;

    // Writes `bytes` as `name` inside the writable folder atomically (temp file, fsync, rename,
    // fsync of the folder) and writes a `save` trace event. `name` must be a plain file name.
    bool writeToWritableFolder(const std::string& name, const std::vector<uint8_t>& bytes);
    std::string writablePathFor(const std::string& name) const { return m_writablePath + name; }

private:
    std::vector<std::string> m_assetPaths;
    std::string m_writablePath;
};

}  // namespace eng
