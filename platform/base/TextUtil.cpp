#include "platform/base/TextUtil.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelk {
namespace {

char32_t FoldChar(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;           // Latin-1
  if (c >= 0x100 && c <= 0x17F) {                                    // Latin Extended-A
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c + 1 : c;
    if (c == 0x130) return 'i';
    if (c == 0x178) return 0xFF;
    return (c & 1) ? c : c + 1;
  }
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;          // Greek
  if (c >= 0x410 && c <= 0x42F) return c + 32;                        // Cyrillic
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  if (c >= 0x460 && c <= 0x4FF && !(c >= 0x482 && c <= 0x489)) {      // Cyrillic supplement
    if (c >= 0x4C1 && c <= 0x4CE) return (c & 1) ? c + 1 : c;
    if (c == 0x4C0) return 0x4CF;
    return (c & 1) ? c : c + 1;
  }
  return c;
}

}  // namespace

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::u32string Utf8ToUtf32(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + extra >= s.size() + (extra == 0 ? 1 : 0)) {
      out += static_cast<char32_t>(0xFFFD);
      ++i;
      continue;
    }
    char32_t c = extra == 0 ? b : (b & (0x3F >> extra));
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      unsigned char n = static_cast<unsigned char>(s[i + k]);
      if ((n & 0xC0) != 0x80) { ok = false; break; }
      c = (c << 6) | (n & 0x3F);
    }
    if (!ok) {
      out += static_cast<char32_t>(0xFFFD);
      ++i;
      continue;
    }
    out += c;
    i += extra + 1;
  }
  return out;
}

std::string Utf32ToUtf8(std::u32string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t c : s) AppendUtf8(out, c);
  return out;
}

std::string FoldCase(std::string_view s) {
  bool ascii = true;
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) { ascii = false; break; }
  std::string out;
  out.reserve(s.size());
  if (ascii) {
    for (char c : s) out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    return out;
  }
  for (char32_t c : Utf8ToUtf32(s)) AppendUtf8(out, FoldChar(c));
  return out;
}

bool SameText(std::string_view a, std::string_view b) { return FoldCase(a) == FoldCase(b); }

std::string TrimLeft(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ') ++i;
  return std::string(s.substr(i));
}

std::string TrimRight(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && static_cast<unsigned char>(s[n - 1]) <= ' ') --n;
  return std::string(s.substr(0, n));
}

std::string Trim(std::string_view s) { return TrimLeft(TrimRight(s)); }

std::string ReadRest(std::istream& in) {
  std::string bytes;
  char chunk[1 << 16];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) bytes.append(chunk, static_cast<size_t>(in.gcount()));
  return bytes;
}

std::optional<std::string> ReadBinaryFile(const std::string& nativePath) {
  std::ifstream in(nativePath, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes = ReadRest(in);
  if (in.bad()) return std::nullopt;
  return bytes;
}

namespace {

// UTF-16 text of either byte order, from the byte after its mark.
std::string DecodeUtf16(const std::string& d, size_t from, bool le) {
  std::string out;
  for (size_t i = from; i + 1 < d.size(); i += 2) {
    auto unit = [&](size_t k) {
      unsigned a = static_cast<unsigned char>(d[k]), b = static_cast<unsigned char>(d[k + 1]);
      return static_cast<char32_t>(le ? (a | (b << 8)) : ((a << 8) | b));
    };
    char32_t c = unit(i);
    if (c >= 0xD800 && c < 0xDC00 && i + 3 < d.size()) {
      char32_t lo = unit(i + 2);
      if (lo >= 0xDC00 && lo < 0xE000) {
        c = 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00);
        i += 2;
      }
    }
    AppendUtf8(out, c);
  }
  return out;
}

// UTF-16 without a mark: an even number of bytes whose zero bytes all fall
// on one side of the code units, in at least a quarter of them (the ASCII
// of keys, brackets and line ends). Text in UTF-8 or a code page holds no
// zero bytes. 0: not UTF-16, 1: little-endian, 2: big-endian.
int Utf16WithoutMark(std::string_view d) {
  if (d.size() < 2 || d.size() % 2 != 0) return 0;
  size_t even = 0, odd = 0;
  for (size_t i = 0; i < d.size(); ++i)
    if (d[i] == '\0') ++(i % 2 == 0 ? even : odd);
  const size_t units = d.size() / 2;
  if (even == 0 && odd * 4 >= units) return 1;
  if (odd == 0 && even * 4 >= units) return 2;
  return 0;
}

}  // namespace

bool ReadsAsUtf16WithoutMark(std::string_view bytes) { return Utf16WithoutMark(bytes) != 0; }

std::string DecodeTextBytes(const std::string& d) {
  if (d.size() >= 3 && d.compare(0, 3, "\xEF\xBB\xBF") == 0) return d.substr(3);
  if (d.size() >= 2 && (d.compare(0, 2, "\xFF\xFE") == 0 || d.compare(0, 2, "\xFE\xFF") == 0))
    return DecodeUtf16(d, 2, d[0] == '\xFF');
  if (const int order = Utf16WithoutMark(d)) return DecodeUtf16(d, 0, order == 1);
  return d;
}

std::optional<std::string> ReadTextFile(const std::string& nativePath) {
  auto raw = ReadBinaryFile(nativePath);
  if (!raw) return raw;
  return DecodeTextBytes(*raw);
}

namespace {

namespace fs = std::filesystem;

std::error_code LastError() { return {errno, std::generic_category()}; }

// Writes all of data to fd.
bool WriteAll(int fd, std::string_view data, std::error_code& error) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = LastError();
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// The file a path names, symbolic links followed (a link to a file not yet
// there names where it will be made).
bool FollowLinks(fs::path& path, std::error_code& error) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno == ENOENT || errno == ENOTDIR) return true;  // made where it is named, or not at all
      error = LastError();
      return false;
    }
    if (!S_ISLNK(st.st_mode)) return true;
    const fs::path target = fs::read_symlink(path, error);
    if (error) return false;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
  return false;
}

// A character device or a FIFO takes the data as it is written. A FIFO
// without a reader is not waited for.
bool WriteDirect(const fs::path& path, bool fifo, const FileContent& content, std::error_code& error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | (fifo ? O_NONBLOCK : 0));
  if (fd < 0) {
    error = LastError();
    return false;
  }
  if (fifo) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  bool ok = true;
  try {
    content([&](std::string_view piece) { return ok = ok && WriteAll(fd, piece, error); });
  } catch (...) {
    ::close(fd);
    throw;  // what made the content failed: the caller says why
  }
  if (::close(fd) != 0 && ok) {
    error = LastError();
    return false;
  }
  return ok;
}

// Why the data could not be written, in a few words.
std::string WriteFailure(const std::error_code& error) {
  if (error == std::errc::no_space_on_device) return "the disk is full";
#ifdef EDQUOT
  if (error.value() == EDQUOT) return "the disk quota is used up";
#endif
  if (error == std::errc::file_too_large) return "the file would be larger than the system allows";
  return "the file cannot be written (" + error.message() + ")";
}

mode_t CurrentUmask() {
  const mode_t m = ::umask(022);
  ::umask(m);
  return m;
}

// Opens and locks the temporary file beside target; a file left there by an
// interrupted write is taken over (it is not locked any more).
int OpenTemporary(const fs::path& temp, std::error_code& error) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    if (fd < 0) {
      error = LastError();
      return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      error = errno == EWOULDBLOCK ? std::make_error_code(std::errc::device_or_resource_busy) : LastError();
      ::close(fd);
      return -1;
    }
    // Still the file of that name? Another write may have renamed it away
    // between the open and the lock.
    struct stat held {}, named {};
    if (::fstat(fd, &held) == 0 && ::lstat(temp.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino && S_ISREG(held.st_mode)) {
      if (::ftruncate(fd, 0) != 0) {
        error = LastError();
        ::close(fd);
        return -1;
      }
      return fd;
    }
    ::close(fd);
  }
  error = std::make_error_code(std::errc::device_or_resource_busy);
  return -1;
}

}  // namespace

bool WriteFileAtomic(const std::string& nativePath, std::string_view data, std::string* reason) {
  return WriteFileAtomic(nativePath, FileContent([data](const FilePieceWriter& put) { put(data); }), reason);
}

bool WriteFileAtomic(const std::string& nativePath, const FileContent& content, std::string* reason) {
  std::error_code error;
  const auto fail = [&](const std::string& text) {
    if (reason) *reason = text;
    return false;
  };
  fs::path target(nativePath);
  if (!FollowLinks(target, error))
    return fail(error == std::errc::too_many_symbolic_link_levels ? "there are too many symbolic links"
                                                                   : error.message());

  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists) {
    if (S_ISDIR(st.st_mode)) return fail("it is a folder");
    if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) {
      if (WriteDirect(target, S_ISFIFO(st.st_mode), content, error)) return true;
      return fail(error == std::errc::no_such_device_or_address ? "no program reads from it" : error.message());
    }
    if (!S_ISREG(st.st_mode)) return fail("it is not a regular file");
    // Refused even where the system would let us replace it (the folder is
    // writable, or we are the superuser): the user made it read-only.
    if ((st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0) return fail("the file is read-only");
  }

  fs::path temp = target;
  temp += ".zelk-tmp";
  const int fd = OpenTemporary(temp, error);
  if (fd < 0) {
    if (error == std::errc::device_or_resource_busy) return fail("another save of the file is under way");
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::error_code ignored;
    if (!fs::is_directory(folder, ignored)) return fail("the folder does not exist");
    return fail("the file cannot be created");
  }
  auto abandon = [&](const std::string& text) {
    ::unlink(temp.c_str());
    ::close(fd);
    return fail(text);
  };
  bool written = true;
  try {
    content([&](std::string_view piece) { return written = written && WriteAll(fd, piece, error); });
  } catch (...) {
    // What made the content failed: the old file stays, the caller says why.
    ::unlink(temp.c_str());
    ::close(fd);
    throw;
  }
  if (!written) return abandon(WriteFailure(error));
  if (exists) {
    if (st.st_uid != ::geteuid() || st.st_gid != ::getegid()) {
      // Only the super-user may give a file away; others keep it as theirs.
      const int given = ::fchown(fd, st.st_uid, st.st_gid);
      static_cast<void>(given);
    }
    if (::fchmod(fd, st.st_mode & 07777) != 0) return abandon("the permissions cannot be kept");
  } else if (::fchmod(fd, 0666 & ~CurrentUmask()) != 0) {
    return abandon("the file cannot be created");
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) return abandon(LastError().message());
  if (::close(fd) != 0) return fail("the file cannot be written");
  return true;
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t i = 0;
  while (i < text.size()) {
    size_t j = text.find_first_of("\r\n", i);
    if (j == std::string_view::npos) {
      lines.emplace_back(text.substr(i));
      break;
    }
    lines.emplace_back(text.substr(i, j - i));
    if (text[j] == '\r' && j + 1 < text.size() && text[j + 1] == '\n') ++j;
    i = j + 1;
  }
  return lines;
}

}  // namespace zelk
