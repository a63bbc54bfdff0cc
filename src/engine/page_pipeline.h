// The pages of a check read and extracted ahead of resolution: worker threads
// load each page handed in and extract its links, and the pages come back in
// the order they were handed in, so that resolution, which alone writes the
// tables, sees exactly what a single thread would. Extraction is pure, so the
// workers share nothing but the hand-over slots; so must the step that may
// follow it on the reading thread (locating the page's links ahead). The
// caller's thread is one of the readers: rather than wait for the page it
// takes, it reads the oldest page no one has started, so that N threads keep
// N cores busy, and a thread seldom sleeps or wakes another. Without workers
// it reads each page when it is taken.
//
// The bytes of the pages read and not yet given back share one budget, so
// that memory does not grow with the number of threads: a page that does not
// fit waits until pages are given back, but the oldest page, the one the
// caller waits for, is always read. A page's size is taken when it is opened,
// before its bytes are, and it is read as far as that size. The buffers of
// large pages given back are kept in that budget for the next large pages,
// so that a run takes fresh memory only for a page larger than those before;
// they are the first to go when a page needs the room.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/check_tables.h"
#include "engine/extract/link_value.h"
#include "engine/extract/reading.h"
#include "engine/located_links.h"
#include "engine/page.h"

namespace vestrel {

/// A page read and extracted: its path, its links, and why it could not be
/// read, to be told when the page's turn comes.
struct ExtractedPage {
  std::string path;
  PageBuffer buffer;
  PageLinks links;
  /// Its local links' targets, when the pipeline's step located them.
  LocatedLinks located;
  std::optional<UnreadableEntry> unreadable;
  /// The page's bytes were read: false for a queued page that does not
  /// exist, and for one that could not be read.
  bool read = false;
};

class PagePipeline {
 public:
  /// What a reading thread does with a page once its links are extracted:
  /// it may write the page and read what does not change while it runs.
  using PageStep = std::function<void(ExtractedPage&)>;

  /// `threads` readers, the caller's thread among them, and room for a few
  /// pages per reader between hand-in and take-back. No page of more than
  /// `maxPageSize` bytes is read. `step`, when given, follows the extraction
  /// of each page that was read. Pages listed as regular files are opened in
  /// `held` directories when given.
  PagePipeline(ScanMode scan, int32_t threads, uint64_t maxPageSize, PageStep step = {},
               HeldDirectories* held = nullptr);
  /// Stops the workers; a page a worker is reading is finished first.
  ~PagePipeline();
  PagePipeline(const PagePipeline&) = delete;
  PagePipeline& operator=(const PagePipeline&) = delete;

  /// True when another page can be handed in before the oldest is taken.
  bool HasRoom() const { return submitted_ - taken_ < slots_.size(); }
  /// Hands in the page at `path`, as the inventory lists it. Only when
  /// HasRoom(). A page missing from the inventory's whole listing is neither
  /// looked at nor opened: it comes back as a page not there.
  void Submit(std::string_view path, Listing listing = {});
  /// True when a page handed in has not been taken back yet.
  bool HasPending() const { return taken_ < submitted_; }
  /// Waits for the oldest page handed in and not taken back, read and
  /// extracted; it stays valid until Release. Only when HasPending(). What
  /// the reading threw is thrown here.
  ExtractedPage& Take();
  /// Gives the page Take returned back; its room serves the next page.
  void Release();

 private:
  static constexpr size_t kNoJob = static_cast<size_t>(-1);

  struct Slot {
    ExtractedPage page;
    PageFile file;  ///< opened, until it is read
    Listing listing;
    uint64_t budgeted = 0;  ///< the bytes it holds of the budget: its page's, or its buffer's
    bool ready = false;
    std::exception_ptr failure;
  };

  void Work();
  /// Opens the oldest page handed in that no one has started, then reads it
  /// as soon as it fits the budget. A worker waits for room; the caller's
  /// thread, which gives pages back, hands the page to the workers instead.
  /// The lock is held on entry and on return, and released while the page is
  /// opened and read.
  void StartNextJob(std::unique_lock<std::mutex>& lock, bool mayWait);
  /// Takes room in the budget for job `job`, waiting for it when `mayWait`.
  /// False when it did not fit and may not wait, or when the pipeline stops.
  bool TakeRoom(size_t job, std::unique_lock<std::mutex>& lock, bool mayWait);
  /// Reads and extracts job `job`, which has its room; then marks it ready.
  void ReadJob(size_t job, std::unique_lock<std::mutex>& lock);
  /// Gives job `job` the smallest spare buffer that holds its page, if any.
  /// The lock is held.
  void TakeSpareBuffer(size_t job);
  void Read(Slot& slot) const;
  Slot& SlotOf(size_t job) { return slots_[job % slots_.size()]; }

  const ScanMode scan_;
  const uint64_t maxPageSize_;
  const PageStep step_;
  std::vector<Slot> slots_;
  // Jobs are numbered in the order handed in: those before taken_ are done
  // with, those before started_ have gone to a worker, those before
  // submitted_ have been handed in.
  size_t taken_ = 0;
  size_t started_ = 0;
  size_t submitted_ = 0;
  /// A job opened by the caller's thread that did not fit the budget, for a
  /// worker to read when it does; kNoJob when there is none.
  size_t handedBack_ = kNoJob;
  uint64_t budgetUsed_ = 0;  ///< bytes of the pages read or being read, not given back, and spares
  std::vector<ByteBuffer> spareBuffers_;
  std::mutex mutex_;
  std::condition_variable jobWaiting_;
  std::condition_variable pageReady_;
  std::condition_variable roomMade_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
  HeldDirectories* const held_;
};

}  // namespace vestrel
