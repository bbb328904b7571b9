// Where files live: one or more asset folders (read-only content) and the writable folder
// (ends with '/'). Files written to the writable folder go through AtomicWrite (a temporary
// name of their own, synced and renamed), so a crash never leaves half a file.
//
// The writable folder is one running game's: setWritablePath takes it with a lock (the file
// ".glimmerdale.lock" in it, held with flock while the game runs). When another running copy
// holds it, this copy keeps its files in a private temporary folder instead, for this run only
// (removed when it ends), and writableNotice() says so; nothing of the other copy is touched.
// A writable folder that disappears while the game runs is made again on the next write.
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
    void setWritablePath(const std::string& folder);  // created if missing, and locked
    const std::string& getWritablePath() const { return m_writablePath; }
    // The folder asked for, when another running copy holds it and this copy plays with a private
    // one (getWritablePath()); empty otherwise.
    const std::string& heldByAnotherCopy() const { return m_heldFolder; }
    // One sentence for the player's grown-up when the folder asked for is not the one in use (or
    // cannot be used); empty when all is well.
    const std::string& writableNotice() const { return m_notice; }
    // Makes the writable folder again when it has gone (and takes its lock again); false, said
    // once in the log, when it cannot be made.
    bool ensureWritableFolder();
    // Why the last write to the writable folder failed, in words; empty after a good one.
    const std::string& lastWriteReason() const { return m_lastWriteReason; }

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

    ~FileUtils();

private:
    FileUtils() = default;
    bool takeLock();
    void releaseFolder();
    std::vector<std::string> m_assetPaths;
    std::string m_writablePath;
    std::string m_heldFolder, m_notice, m_lastWriteReason;
    std::string m_privateFolder;  // made for this run; removed when it ends
    int m_lockFd = -1;
    bool m_toldGone = false;
};

}  // namespace eng
