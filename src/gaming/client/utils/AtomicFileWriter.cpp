#include "gaming/client/utils/AtomicFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "gaming/client/utils/FileIO.h"

namespace gaming::client {

namespace {

mode_t creationMode(const std::filesystem::path& target) {
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(std::filesystem::path target, std::optional<unsigned> mode,
                                   std::string tempStem)
    : target_(std::move(target)) {
    std::filesystem::path dir = target_.parent_path();
    std::string tempName = ".";
    tempName.append(tempStem.empty() ? target_.filename().string() : tempStem);
    tempName.append(".XXXXXX");
    std::string pattern = (dir / tempName).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) throw std::runtime_error("Unable to write to " + target_.string());
    ::fchmod(fd, mode ? static_cast<mode_t>(*mode & 07777) : creationMode(target_));
    ::close(fd);
    temp_ = name.data();
    out_.open(temp_, std::ios::binary | std::ios::trunc);
    if (!out_) {
        std::error_code ec;
        std::filesystem::remove(temp_, ec);
        throw std::runtime_error("Unable to write to " + target_.string());
    }
}

AtomicFileWriter::~AtomicFileWriter() {
    if (!committed_) {
        out_.close();
        std::error_code ec;
        std::filesystem::remove(temp_, ec);
    }
}

void AtomicFileWriter::commit() {
    out_.flush();
    bool ok = static_cast<bool>(out_);
    out_.close();
    ok = ok && !out_.fail();
    ok = ok && FileIO::sync(temp_.string());
    if (!ok || ::rename(temp_.c_str(), target_.c_str()) != 0) {
        std::error_code ec;
        std::filesystem::remove(temp_, ec);
        committed_ = true;
        throw std::runtime_error("Unable to write to " + target_.string());
    }
    committed_ = true;
}

void AtomicFileWriter::writeFile(const std::filesystem::path& target, std::string_view data,
                                 std::optional<unsigned> mode) {
    AtomicFileWriter w(target, mode);
    w.stream().write(data.data(), static_cast<std::streamsize>(data.size()));
    w.commit();
}

}  // namespace gaming::client
