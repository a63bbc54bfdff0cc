// The pages of a check read and extracted ahead of resolution: worker threads
// load each page handed in and extract its links, and the pages come back in
// the order they were handed in, so that resolution, which alone writes the
// tables, sees exactly what a single thread would. Extraction is pure, so the
// workers share nothing but the hand-over slots. The caller's thread is one of
// the readers: rather than wait for the page it takes, it reads the oldest
// page no one has started, so that N threads keep N cores busy, and a thread
// seldom sleeps or wakes another. Without workers it reads each page when it
// is taken.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/link_value.h"
#include "engine/notices.h"
#include "engine/page.h"
#include "engine/reading.h"

namespace vestrel {

/// A page read and extracted: its path, its links, and the notices its
/// loading gave, to be shown when the page's turn comes.
struct ExtractedPage {
  std::string path;
  Page page;
  PageLinks links;
  RecordingNotices notices;
};

class PagePipeline {
 public:
  /// `threads` readers, the caller's thread among them, and room for a few
  /// pages per reader between hand-in and take-back.
  PagePipeline(ScanMode scan, int32_t threads);
  /// Stops the workers; a page a worker is reading is finished first.
  ~PagePipeline();
  PagePipeline(const PagePipeline&) = delete;
  PagePipeline& operator=(const PagePipeline&) = delete;

  /// True when another page can be handed in before the oldest is taken.
  bool HasRoom() const { return submitted_ - taken_ < slots_.size(); }
  /// Hands in the page at `path`. Only when HasRoom().
  void Submit(const std::string& path);
  /// True when a page handed in has not been taken back yet.
  bool HasPending() const { return taken_ < submitted_; }
  /// Waits for the oldest page handed in and not taken back, read and
  /// extracted; it stays valid until Release. Only when HasPending(). What
  /// the reading threw is thrown here.
  ExtractedPage& Take();
  /// Gives the page Take returned back; its room serves the next page.
  void Release();

 private:
  struct Slot {
    ExtractedPage page;
    bool ready = false;
    std::exception_ptr failure;
  };

  void Work();
  /// Reads the oldest page handed in that no one has started; the lock is
  /// held on entry and on return, and released while the page is read.
  void ReadNextJob(std::unique_lock<std::mutex>& lock);
  void Read(Slot& slot) const;
  Slot& SlotOf(size_t job) { return slots_[job % slots_.size()]; }

  const ScanMode scan_;
  std::vector<Slot> slots_;
  // Jobs are numbered in the order handed in: those before taken_ are done
  // with, those before started_ have gone to a worker, those before
  // submitted_ have been handed in.
  size_t taken_ = 0;
  size_t started_ = 0;
  size_t submitted_ = 0;
  std::mutex mutex_;
  std::condition_variable jobWaiting_;
  std::condition_variable pageReady_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace vestrel
