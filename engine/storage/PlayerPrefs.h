// The preferences store: 32-bit integers, 32-bit floats and strings by key, kept in the save
// folder. A save is cheap enough to call every frame and is never lost to a crash of the process.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace engine {

// Files in the save folder:
//   prefs.json      the snapshot: {"day_login": {"int": 1}, "fov_setting": {"float": 60.0},
//                   "last_time_login": {"string": "..."}}; non-finite floats are written as
//                   "NaN", "Infinity" or "-Infinity". Replaced atomically: prefs.json.tmp is
//                   written and fsynced, the current snapshot is kept as prefs.json.bak, then the
//                   temporary file is renamed over prefs.json and the folder is fsynced.
//   prefs.journal   the changes since the snapshot, one line per Save(): eight hex digits of the
//                   CRC-32 of the record, a space, the record {"clear":true,"set":{key: value or
//                   null for a deletion}}, a newline. Then zero bytes: room reserved on the disk
//                   for the next records (a record never holds a zero byte).
//
// Why a journal: callers save every frame, so Save() only appends the changed entries, stored
// through a shared mapping of the journal's reserved room, with no system call (its pages are
// the page cache: a killed process loses nothing once Save() returned, as after a write()).
// Room is reserved (fallocate) in steps before it is mapped, so a store never meets a full disk;
// where reserving fails, or the filesystem might not overwrite reserved blocks in place, the
// record is written with pwrite(). A background thread fdatasyncs the journal at most once per
// second (a power loss costs at most the last second). When the journal outgrows max(64 KiB,
// twice the snapshot) the same thread folds it into a new snapshot; records written meanwhile
// are carried into a fresh journal, never its zero room. Close() and OnQuit() fold
// synchronously, so after a clean Close prefs.json holds every value and no journal is left.
//
// Loading reads prefs.json, or prefs.json.bak when it is missing or damaged, or starts empty
// (each fallback logs an error naming the file). A prefs.json that parses but holds entries that
// do not read is damaged too: its readable entries are kept and the others are taken from the
// backup. A damaged prefs.json is kept as prefs.json.damaged. Loading streams the snapshot, so a
// store costs the memory of its values, not of its text. It then replays the journal's records up to the
// first torn or corrupt one. Replaying a record that a snapshot already holds changes nothing, so
// any crash point between the steps above loads a consistent store. A recovered journal is folded
// at once; a leftover prefs.json.tmp is removed. A damaged prefs.json is never rotated into the
// backup. A full disk logs an error, keeps the unsaved changes in memory and retries on the next
// save. A second process opening the same folder gets a read-only store. Errors met by the
// background thread are logged by the next call on the main thread.
//
// Keys and strings are UTF-8; invalid sequences are replaced by U+FFFD when set (with a warning),
// so what is read back before and after a restart is the same.
//
// Until Open() (and after Close()) the store lives in memory only and writes no file. Call it
// from the main thread.
class PlayerPrefs {
public:
    // Makes the store of `saveDir` (created when missing) the current one, closing any open one.
    // False when nothing will be saved: the folder cannot be used (the store starts empty, in
    // memory only) or another process holds it (its values are loaded, read-only).
    static bool Open(const std::string& saveDir);
    // Saves, folds everything into prefs.json, then empties the store and releases the folder.
    static void Close();
    static bool isOpen();
    static const std::string& saveDir();  // empty when closed
    // Ok while every save so far reached the disk; otherwise the line that says why not (no
    // folder, read-only, or the last write or flush failed). Call after OnQuit to learn whether
    // the run's progress is kept.
    static Status saveStatus();
    // Snapshots of all keys made so far for folding the journal (each one allocates its text).
    static std::uint64_t foldCount();

    // Reading a missing key, or a key stored with another kind, gives `defaultValue`.
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Appends what changed since the last save to the journal; nothing when nothing changed.
    static void Save();

    // For the loop and the app. Pausing saves and makes the journal durable at once (the
    // platform may kill a paused app). Quitting saves and folds into prefs.json synchronously;
    // the store stays open, so later writes still reach the journal; the app calls Close() last.
    static void OnApplicationPause(bool paused);
    static void OnQuit();
};

}  // namespace engine
