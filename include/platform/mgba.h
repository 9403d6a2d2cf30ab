// The one way into libmgba. Every file that needs the emulation core includes
// this header instead of the library's own: it includes <mgba/flags.h> first
// (without it `struct mCore` is laid out differently from the library), and it
// supplies the few calls this program uses that the installed 0.10 library
// lacks or spells differently: the core's audio buffer, the base video size,
// SHA-1, and the open flags by their POSIX names.
#pragma once

// clang-format off
#include <mgba/flags.h>
#include <mgba/core/core.h>
#include <mgba/core/log.h>
#include <mgba/core/config.h>
#include <mgba/core/serialize.h>
#include <mgba-util/vfs.h>
// clang-format on

#include <fcntl.h>

#include <cstddef>
#include <cstdint>

#include "platform/gba_cartridge.h"

// Open flags for VFileOpen. On Linux VFileOpen is open(path, flags, 0666).
constexpr int MGBA_OPEN_READ = O_RDONLY;
constexpr int MGBA_OPEN_RW_CREATE = O_RDWR | O_CREAT;
constexpr int MGBA_OPEN_RW_CREATE_TRUNC = O_RDWR | O_CREAT | O_TRUNC;

// Every extra-data chunk of a state the library knows: screenshot, save data,
// cheats, RTC, metadata. State files are written and read with all of them.
constexpr int STATE_FLAGS_ALL = 31;

// Sample rate at which the adapter asks the core for its sound; the rate a GBA
// core reports in the newer library.
constexpr unsigned MGBA_AUDIO_SAMPLE_RATE = 32768;

// The core's audio buffer: 16-bit stereo frames, interleaved left/right.
struct mAudioBuffer;

// The core slots the program calls by their newer names.
struct mAudioBuffer* mgba_core_audio_buffer(struct mCore* core);
unsigned mgba_core_audio_sample_rate(const struct mCore* core);
void mgba_core_base_video_size(const struct mCore* core, unsigned* width, unsigned* height);

// Stereo frames ready to be read.
size_t mAudioBufferAvailable(const struct mAudioBuffer* buffer);
// Reads up to `count` stereo frames into `samples` (2 × count values);
// returns the frames read.
size_t mAudioBufferRead(struct mAudioBuffer* buffer, int16_t* samples, size_t count);
void mAudioBufferClear(struct mAudioBuffer* buffer);

// SHA-1 digests (SHA1_BYTES bytes).
void sha1Buffer(const void* data, size_t size, uint8_t* digest);
// SHA-1 of the loaded ROM: the first min(romSize(), mapped block size) bytes
// of the ROM block. The block is mirrored or padded beyond the ROM's length,
// so hashing the block alone would name another file. Returns 1 on success,
// 0 (digest zeroed) when the core has no ROM.
int mgba_rom_sha1(struct mCore* core, uint8_t* digest);
