#include "engine/platform/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/platform/Host.h"

namespace eng {
namespace fs = std::filesystem;

namespace {

bool isPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// A file being written goes to ".NAME.tmp" until it is renamed into place.
constexpr const char* kTempPrefix = ".";
constexpr const char* kTempSuffix = ".tmp";

bool isTemporaryName(const std::string& name) {
    const size_t prefix = std::strlen(kTempPrefix), suffix = std::strlen(kTempSuffix);
    return name.size() > prefix + suffix && name.compare(0, prefix, kTempPrefix) == 0 &&
           name.compare(name.size() - suffix, suffix, kTempSuffix) == 0;
}

// What a save cut short (the game killed, the device off) left behind is never read: it goes.
void removeLeftoverTemporaryFiles(const std::string& folder) {
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        std::error_code typeError, removeError;
        if (!isTemporaryName(name) || !entry.is_regular_file(typeError)) continue;
        if (fs::remove(entry.path(), removeError)) log("removed %s, left by an interrupted save", name.c_str());
    }
}

bool writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

FileUtils& FileUtils::instance() {
    static FileUtils utils;
    return utils;
}

void FileUtils::setAssetPaths(const std::vector<std::string>& folders) {
    // Kept absolute, as the writable folder is: a full path handed back by
    // fullPathForFilename is opened again by name (fonts are), and a relative one would be
    // looked up inside the asset folders a second time.
    m_assetPaths.clear();
    for (std::string f : folders) {
        std::error_code ec;
        const fs::path absolute = f.empty() ? fs::path() : fs::absolute(f, ec);
        if (!f.empty() && !ec) f = absolute.lexically_normal().string();
        if (!f.empty() && f.back() != '/') f.push_back('/');
        m_assetPaths.push_back(f);
    }
}

void FileUtils::setWritablePath(const std::string& folder) {
    // Kept absolute: scenes build paths as writable folder + file name and load them like any
    // other file, and a relative one would be looked up inside the asset folders instead.
    std::error_code absError;
    fs::path absolute = folder.empty() ? fs::path() : fs::absolute(folder, absError);
    m_writablePath = (folder.empty() || absError) ? folder : absolute.lexically_normal().string();
    if (!m_writablePath.empty() && m_writablePath.back() != '/') m_writablePath.push_back('/');
    std::error_code ec;
    const std::string named = m_writablePath.empty() ? m_writablePath : m_writablePath.substr(0, m_writablePath.size() - 1);
    if (!named.empty() && fs::exists(named, ec) && !fs::is_directory(named, ec)) {
        logError("writable folder %s is a file, not a folder: nothing can be saved", named.c_str());
        return;
    }
    fs::create_directories(m_writablePath, ec);
    if (ec) logError("writable folder %s: %s", m_writablePath.c_str(), ec.message().c_str());
    if (!m_writablePath.empty()) removeLeftoverTemporaryFiles(m_writablePath);
}

std::string FileUtils::fullPathForFilename(const std::string& file) const {
    if (file.empty()) return {};
    std::error_code ec;
    if (file.front() == '/') return fs::is_regular_file(file, ec) ? file : std::string();
    for (const std::string& folder : m_assetPaths) {
        std::string p = folder + file;
        if (fs::is_regular_file(p, ec)) return p;
    }
    if (!m_writablePath.empty()) {
        std::string p = m_writablePath + file;
        if (fs::is_regular_file(p, ec)) return p;
    }
    return {};
}

bool FileUtils::isFileExist(const std::string& file) const { return !fullPathForFilename(file).empty(); }

bool FileUtils::isConfinedAssetName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos) return false;
    for (const fs::path& step : fs::path(name))
        if (step == "..") return false;
    return true;
}

bool FileUtils::getData(const std::string& file, std::vector<uint8_t>& out) const {
    out.clear();
    std::string path = fullPathForFilename(file);
    if (path.empty()) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

std::string FileUtils::getStringFromFile(const std::string& file) const {
    std::vector<uint8_t> data;
    if (!getData(file, data)) return {};
    return std::string(data.begin(), data.end());
}

bool FileUtils::writeToWritableFolder(const std::string& name, const std::vector<uint8_t>& bytes) {
    if (!isPlainFileName(name)) {
        logError("refusing to write \"%s\": not a plain file name", name.c_str());
        return false;
    }
    if (m_writablePath.empty()) {
        logError("no writable folder set; \"%s\" not written", name.c_str());
        return false;
    }
    std::string finalPath = m_writablePath + name;
    std::string tempPath = m_writablePath + kTempPrefix + name + kTempSuffix;
    int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        logError("cannot write %s: %s", tempPath.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = writeAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(tempPath.c_str(), finalPath.c_str()) != 0) {
        logError("cannot write %s: %s", finalPath.c_str(), std::strerror(errno));
        ::unlink(tempPath.c_str());
        return false;
    }
    int dir = ::open(m_writablePath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    trace::event("save", {{"file", name}, {"bytes", bytes.size()}});
    notifyStorageCommitted();
    return true;
}

}  // namespace eng
