// Directory enumeration in the manner of a find-first / find-next search: every
// entry of one directory, "." and ".." included, in byte order of the names so
// that reports are the same on every machine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vestrel {

inline constexpr int faReadOnly = 1;
inline constexpr int faHidden = 2;
inline constexpr int faSysFile = 4;
inline constexpr int faVolumeID = 8;
inline constexpr int faDirectory = 16;
inline constexpr int faArchive = 32;
inline constexpr int faAnyFile = 63;

/// One directory entry and the enumeration it belongs to.
struct TSearchRec {
  std::string Name;     ///< the entry's name without any path
  int Attr = 0;         ///< faDirectory set for directories and links to directories
  uint64_t Device = 0;  ///< identity of the real directory (after following links);
                        ///< 0 for an entry listed as a regular file
  uint64_t Inode = 0;

  /// A name as listed, with the kind of entry the directory reported for it
  /// (a DT_ value of dirent.h; DT_UNKNOWN when the file system gives none).
  struct Listed {
    std::string name;
    unsigned char type = 0;
  };

  // The enumeration under way: the directory's names, sorted, and the next one.
  std::string Dir;
  std::vector<Listed> Names;
  size_t Next = 0;
  bool Open = false;
};

/// Lists the directory `dir` (a path ending with "/") and fills `rec` with its
/// first entry. Returns 0 on success, nonzero when no entry can be returned
/// (the directory cannot be opened). `attr` is accepted for the caller's
/// intent; every entry is returned, hidden ones included.
int FindFirst(const std::string& dir, int attr, TSearchRec& rec);

/// Fills `rec` with the next entry: 0 on success, nonzero when there is none.
int FindNext(TSearchRec& rec);

/// Ends the enumeration; closing a closed one does nothing.
void FindClose(TSearchRec& rec);

/// Sets `rec`'s Device and Inode to those of the real directory at `dir`
/// (links followed). Returns false when `dir` names no directory.
bool DirectoryIdentity(const std::string& dir, TSearchRec& rec);

}  // namespace vestrel
