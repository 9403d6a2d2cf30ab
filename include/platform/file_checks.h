// The files the user names, looked at before anything is read from them or
// written in their place: a pipe or a device must never block the program or
// be mapped, a link is followed to the file it names, and two names for one
// file are told apart from two files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Longest path the program builds (Linux's PATH_MAX).
constexpr size_t FILE_PATH_MAX = 4096;

// Reason code beside the errno values: the name is a pipe, a device or a
// socket, never a file the program reads or replaces.
constexpr int FILE_ERROR_NOT_REGULAR = -1;

// Opens `path` with `flags` (O_RDONLY, O_RDWR, optionally O_CREAT) only when
// it is a regular file; nothing blocks on a pipe while this is decided.
// Returns the descriptor (close-on-exec, blocking), or -1 with `*error` set
// to an errno value (EISDIR for a directory) or FILE_ERROR_NOT_REGULAR.
int file_open_regular(const char* path, int flags, int* error);

struct VFile;

// file_open_regular for reading, as the library's file record (which then
// owns the descriptor). Null with `*error` set.
struct VFile* file_open_reading(const char* path, int* error);

// The whole of the regular file `path`, at most `size_max` bytes, read once
// into memory that the library's file record owns and that its map hands
// out, so a core given the record plays from those very bytes: whatever
// happens to the file afterwards, a cut or a rewrite, never reaches what was
// read. Null with `*error` set (EFBIG for a longer file, with `*size`, when
// given, the bytes it was seen to hold).
struct VFile* file_read_whole(const char* path, size_t size_max, int* error, uint64_t* size = nullptr);

// The text for a reason code of this file: strerror, or "Not a regular file".
const char* file_error_text(int error);

// Why the ROM `rom` could not be read by file_read_whole with the cartridge
// bus's bound: "Unable to load ROM 'PATH': " and its size against that bound
// for EFBIG, else the reason code's text. The command line and the launcher
// say it alike.
std::string file_rom_refusal_text(const char* rom, int error, uint64_t size);

// Follows the chain of symbolic links that starts at `path` to the name that
// is finally written; a link to a missing file ends at the missing name.
// Returns 1, or 0 with errno set (ELOOP, ENAMETOOLONG).
int file_resolve_links(const char* path, char* out, size_t out_size);

// 1 when `a` and `b` name one file: the same device and inode when both
// exist; when neither does, the same file a write would create, with links
// followed and existing folders resolved. The command line and the menu's
// state commands both decide by this rule.
int file_same(const char* a, const char* b);
