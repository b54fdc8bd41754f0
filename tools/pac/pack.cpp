// The archive writer. Data area first (right after the header), then the header block:
// name table, file table, directory table. Every byte is scrambled by its absolute offset.
#include "pack.h"
#include <sys/stat.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>
#include "archive/format.h"
#include "lz_encode.h"

namespace fs = std::filesystem;

namespace pac {
namespace {

// FILETIME counts 100-nanosecond steps since 1601; one second and 500 ns after the Unix epoch
// gives this value + 10000000 + 5.
constexpr uint64_t kUnixEpochAsFileTime = 116444736000000000ull;
constexpr uint32_t kAttributeReadOnly = 0x01;
constexpr uint32_t kAttributeArchive = 0x20;

struct Item {
  std::string name;
  fs::path path;
  bool isDirectory;
  int directoryIndex = -1;  // sub-directories: index into the directory list
};

struct Directory {
  fs::path path;
  // Byte offset of the parent's record in the directory table, or kNoParent for the root.
  uint32_t parent;
  std::vector<Item> items;
};

uint64_t FileTime(const struct timespec& t) {
  return kUnixEpochAsFileTime + uint64_t(t.tv_sec) * 10000000ull + uint64_t(t.tv_nsec) / 100;
}

// All integers in the archive are little-endian.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int b = 0; b < 4; ++b) out.push_back(uint8_t(v >> (8 * b)));
}
void Put64(std::vector<uint8_t>& out, uint64_t v) {
  Put32(out, uint32_t(v));
  Put32(out, uint32_t(v >> 32));
}

// Names in table order: by their upper-case form, so searches list them as a Windows user
// would expect, then by their bytes so the order never depends on the file system.
bool ItemBefore(const Item& a, const Item& b) {
  archive::SearchName sa, sb;
  archive::MakeSearchName(a.name.c_str(), &sa);
  archive::MakeSearchName(b.name.c_str(), &sb);
  // Search forms are compared over the words both have, then the shorter one comes first; only
  // names with equal search forms fall back to their raw bytes.
  int c = memcmp(sa.searchForm, sb.searchForm, std::min(sa.wordCount, sb.wordCount) * 4u);
  if (c != 0) return c < 0;
  if (sa.wordCount != sb.wordCount) return sa.wordCount < sb.wordCount;
  return a.name < b.name;
}

// Walks the tree breadth first: dirs grows while it is walked, so each folder is read after all
// folders found before it, and each subfolder's index is its place in dirs. dirs is indexed afresh
// each time because push_back may move its elements.
bool CollectTree(const fs::path& root, std::vector<Directory>* dirs, std::string* error) {
  dirs->push_back({root, archive::kNoParent, {}});
  for (size_t d = 0; d < dirs->size(); ++d) {
    std::error_code ec;
    std::vector<Item> items;
    for (const fs::directory_entry& e : fs::directory_iterator((*dirs)[d].path, ec)) {
      std::string name = e.path().filename().string();
      // Names holding a backslash, or too long for SearchName's searchForm, are refused.
      if (name.find('\\') != std::string::npos || name.size() >= sizeof archive::SearchName::searchForm) {
        *error = "cannot store the name " + e.path().string();
        return false;
      }
      items.push_back({name, e.path(), e.is_directory()});
    }
    // A read error ends the iteration and sets ec.
    if (ec) {
      *error = "cannot read the folder " + (*dirs)[d].path.string() + ": " + ec.message();
      return false;
    }
    std::sort(items.begin(), items.end(), ItemBefore);
    for (Item& item : items) {
      if (!item.isDirectory) continue;
      item.directoryIndex = int(dirs->size());
      // The subfolder's parent is stored as the byte offset of record d, not its index.
      dirs->push_back({item.path, uint32_t(d * archive::kDirectoryRecordSize), {}});
    }
    (*dirs)[d].items = std::move(items);
  }
  return true;
}

// Appends one name record: the 16-bit word count, the 16-bit byte sum, the search-form words, the
// name's bytes, then zeros up to a 4-byte boundary. The do-while always adds at least one zero, so
// a record already at 16 bytes gets four. Returns the record's offset in the name table.
uint32_t AddName(std::vector<uint8_t>& names, const std::string& name) {
  uint32_t offset = uint32_t(names.size());
  archive::SearchName sn;
  archive::MakeSearchName(name.c_str(), &sn);
  names.push_back(uint8_t(sn.wordCount));
  names.push_back(uint8_t(sn.wordCount >> 8));
  names.push_back(uint8_t(sn.byteSum));
  names.push_back(uint8_t(sn.byteSum >> 8));
  names.insert(names.end(), sn.searchForm, sn.searchForm + sn.wordCount * 4u);
  names.insert(names.end(), name.begin(), name.end());
  do names.push_back(0);
  while (names.size() % 4 != 0);
  return offset;
}

class Writer {
 public:
  // --plain uses the fallback key, --no-key the key made from null, otherwise the key made from
  // the key string.
  Writer(const PackOptions& options, std::ofstream& out) : options_(options), out_(out) {
    key_ = options.keyMode == KeyMode::kPlain ? archive::FallbackArchiveKey()
           : archive::MakeArchiveKey(options.keyMode == KeyMode::kNoKey ? nullptr
                                                                        : options.keyString.c_str());
  }

  // The bytes are taken by value because XorWithKey scrambles them in place, using the offset
  // where they land in the file.
  void Write(std::vector<uint8_t> bytes) {
    archive::XorWithKey(bytes.data(), bytes.size(), position_, key_);
    out_.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    position_ += bytes.size();
  }

  void WriteAt(uint64_t offset, std::vector<uint8_t> bytes) {
    archive::XorWithKey(bytes.data(), bytes.size(), offset, key_);
    out_.seekp(std::streamoff(offset));
    out_.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }

  uint64_t position() const { return position_; }
  // Only entries of version 2 and later have the packedSize field (see AppendEntry), so older
  // versions always store data as it is.
  bool Compresses() const { return options_.version >= 2 && !options_.store; }

 private:
  const PackOptions& options_;
  std::ofstream& out_;
  archive::ArchiveKey key_;
  uint64_t position_ = 0;
};

bool ReadFile(const fs::path& path, std::vector<uint8_t>* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Writes one file's data and returns its entry's dataOffset, dataSize and packedSize.
bool WriteData(Writer& w, const fs::path& path, uint64_t dataArea, uint32_t fields[3],
               std::string* error) {
  std::vector<uint8_t> bytes;
  if (!ReadFile(path, &bytes)) {
    *error = "cannot read " + path.string();
    return false;
  }
  // dataOffset is relative to the start of the data area, not the file.
  uint64_t offset = w.position() - dataArea;
  // Sizes and offsets must fit the 32-bit entry fields; the check uses the uncompressed size,
  // before compression is tried.
  if (bytes.size() >= 0xFFFFFFFFull || offset + bytes.size() >= 0xFFFFFFFFull) {
    *error = "the archive would pass 4 GiB at " + path.string();
    return false;
  }
  fields[0] = uint32_t(offset);
  fields[1] = uint32_t(bytes.size());
  fields[2] = archive::kStoredUncompressed;
  if (w.Compresses()) {
    std::vector<uint8_t> packed = CompressStream(bytes.data(), bytes.size());
    // Compressed data is kept only when it is smaller; otherwise, or when CompressStream returns
    // nothing, the entry stays marked kStoredUncompressed.
    if (!packed.empty() && packed.size() < bytes.size()) {
      fields[2] = uint32_t(packed.size());
      bytes = std::move(packed);
    }
  }
  w.Write(std::move(bytes));
  return true;
}

void AppendEntry(std::vector<uint8_t>& files, const PackOptions& options, uint32_t nameOffset,
                 const Item& item, const uint32_t fields[3]) {
  struct stat st = {};
  stat(item.path.c_str(), &st);
  uint32_t attributes = item.isDirectory ? archive::kDirectoryAttribute : kAttributeArchive;
  if (!(st.st_mode & S_IWUSR)) attributes |= kAttributeReadOnly;
  // Entry layout: name offset, attributes, three 64-bit times, dataOffset, dataSize, and
  // packedSize from version 2 on, matching EntrySize.
  Put32(files, nameOffset);
  Put32(files, attributes);
  Put64(files, FileTime(st.st_mtim));
  Put64(files, FileTime(st.st_atim));
  Put64(files, FileTime(st.st_mtim));
  Put32(files, fields[0]);
  Put32(files, fields[1]);
  if (options.version >= 2) Put32(files, fields[2]);
}

}  // namespace

bool PackFolder(const std::string& sourceDir, const std::string& archivePath,
                const PackOptions& options, std::string* error) {
  std::vector<Directory> dirs;
  if (!fs::is_directory(sourceDir)) {
    *error = sourceDir + " is not a folder";
    return false;
  }
  if (!CollectTree(sourceDir, &dirs, error)) return false;
  std::ofstream out(archivePath, std::ios::binary | std::ios::trunc);
  if (!out) {
    *error = "cannot create " + archivePath;
    return false;
  }
  Writer w(options, out);
  // A zeroed header reserves the start of the file; the real header is written over it at the end,
  // once all offsets are known.
  w.Write(std::vector<uint8_t>(archive::kArchiveHeaderSize));
  const uint64_t dataArea = w.position();
  std::vector<uint8_t> names, files, directories;
  size_t entrySize = archive::EntrySize(uint16_t(options.version));
  uint32_t firstEntry = 0;
  for (const Directory& dir : dirs) {
    // Directory record: a zero word, the parent's record offset, the entry count, and the byte
    // offset of its first entry in the file table.
    Put32(directories, 0);
    Put32(directories, dir.parent);
    Put32(directories, uint32_t(dir.items.size()));
    Put32(directories, firstEntry);
    for (const Item& item : dir.items) {
      // For a subfolder, fields[0] holds its directory record offset; for a file, WriteData
      // replaces all three values.
      uint32_t fields[3] = {uint32_t(item.directoryIndex * archive::kDirectoryRecordSize), 0,
                            archive::kStoredUncompressed};
      if (!item.isDirectory && !WriteData(w, item.path, dataArea, fields, error)) return false;
      AppendEntry(files, options, AddName(names, item.name), item, fields);
    }
    firstEntry += uint32_t(dir.items.size() * entrySize);
  }
  // names.size() and names.size() + files.size() are where the file and directory tables begin
  // inside the header block, which starts at the current position, right after the data.
  archive::ArchiveHeader h = {archive::kArchiveMagic, uint16_t(options.version),
                              uint32_t(names.size() + files.size() + directories.size()),
                              uint32_t(dataArea), uint32_t(w.position()), uint32_t(names.size()),
                              uint32_t(names.size() + files.size())};
  // Checked before the block is written, so no 32-bit header field can overflow.
  if (w.position() + h.headerBlockSize >= 0xFFFFFFFFull) {
    *error = "the archive would pass 4 GiB";
    return false;
  }
  std::vector<uint8_t> block = std::move(names);
  block.insert(block.end(), files.begin(), files.end());
  block.insert(block.end(), directories.begin(), directories.end());
  w.Write(std::move(block));
  std::vector<uint8_t> header(archive::kArchiveHeaderSize);
  archive::EncodeHeader(h, header.data());
  // The header is scrambled for offset 0, where it is written.
  w.WriteAt(0, std::move(header));
  out.close();
  // Checking the stream after close also catches errors that appear only when the last buffered
  // bytes are flushed.
  if (!out) {
    *error = "cannot write " + archivePath;
    return false;
  }
  return true;
}

}  // namespace pac
