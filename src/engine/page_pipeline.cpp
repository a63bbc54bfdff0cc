#include "engine/page_pipeline.h"

#include <algorithm>
#include <new>
#include <utility>

namespace vestrel {
namespace {

// Pages that may wait between hand-in and take-back, per reader: enough to
// keep every reader busy while resolution catches up, few enough that a site
// of large pages does not sit in memory.
constexpr int32_t kPagesPerReader = 4;

// The bytes of pages that may be held at once, beyond the oldest one: ample
// for any number of ordinary pages, and one page of the largest size that is
// read by default.
constexpr uint64_t kReadBudget = uint64_t{256} << 20;

// A slot keeps the buffers of its last page for the next one, unless they are
// this large: a large page's memory is given back with the page.
constexpr size_t kKeptBufferBytes = size_t{1} << 20;

}  // namespace

PagePipeline::PagePipeline(ScanMode scan, int32_t threads, uint64_t maxPageSize, PageStep step,
                           HeldDirectories* held)
    : scan_(scan),
      maxPageSize_(maxPageSize),
      step_(std::move(step)),
      slots_(static_cast<size_t>(std::max(1, threads * kPagesPerReader))),
      held_(held) {
  // The caller's thread is one of the readers.
  for (int32_t i = 1; i < threads; ++i) workers_.emplace_back([this] { Work(); });
}

PagePipeline::~PagePipeline() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  jobWaiting_.notify_all();
  roomMade_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void PagePipeline::Submit(std::string_view path, Listing listing) {
  bool wake = false;
  {
    const std::lock_guard lock(mutex_);
    Slot& slot = SlotOf(submitted_++);
    slot.page.path = path;
    slot.listing = listing;
    slot.ready = false;
    slot.failure = nullptr;
    // A sleeping worker is woken for a batch of pages, not for each one: the
    // caller's thread reads the few in between itself, and a wake-up per page
    // would cost more than the reading it shares.
    wake = submitted_ - started_ >= std::max<size_t>(1, slots_.size() / 2);
  }
  if (wake) jobWaiting_.notify_one();
}

ExtractedPage& PagePipeline::Take() {
  Slot& slot = SlotOf(taken_);
  {
    std::unique_lock lock(mutex_);
    while (!slot.ready) {
      if (handedBack_ == taken_) {
        // The page waited for room, and is now the oldest: it is read at once.
        handedBack_ = kNoJob;
        TakeRoom(taken_, lock, false);
        ReadJob(taken_, lock);
      } else if (handedBack_ == kNoJob && started_ < submitted_) {
        StartNextJob(lock, false);
      } else {
        pageReady_.wait(lock);
      }
    }
  }
  if (slot.failure) std::rethrow_exception(slot.failure);
  return slot.page;
}

void PagePipeline::Release() {
  Slot& slot = SlotOf(taken_);
  // The slot is the caller's until taken_ moves on.
  ByteBuffer bytes;
  if (slot.page.buffer.bytes.capacity() > kKeptBufferBytes) {
    bytes = std::move(slot.page.buffer.bytes);
    slot.page.buffer = PageBuffer{};
    slot.page.links = PageLinks{};
    slot.page.located = LocatedLinks{};
  }
  {
    const std::lock_guard lock(mutex_);
    budgetUsed_ -= slot.budgeted;
    slot.budgeted = 0;
    if (bytes.capacity() > 0 && budgetUsed_ + bytes.capacity() <= kReadBudget) {
      budgetUsed_ += bytes.capacity();
      spareBuffers_.push_back(std::move(bytes));
    }
    ++taken_;
  }
  roomMade_.notify_all();
}

void PagePipeline::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    jobWaiting_.wait(
        lock, [this] { return stopping_ || handedBack_ != kNoJob || started_ < submitted_; });
    if (stopping_) return;
    if (handedBack_ != kNoJob) {
      const size_t job = std::exchange(handedBack_, kNoJob);
      if (!TakeRoom(job, lock, true)) return;
      ReadJob(job, lock);
    } else {
      StartNextJob(lock, true);
    }
    pageReady_.notify_one();
  }
}

void PagePipeline::StartNextJob(std::unique_lock<std::mutex>& lock, bool mayWait) {
  const size_t job = started_++;
  Slot& slot = SlotOf(job);
  lock.unlock();
  // The slot is this thread's alone until it is marked ready or handed back.
  try {
    const Listing& listing = slot.listing;
    slot.file = listing.as == ListedAs::kMissing
                    ? PageFile{}
                    : OpenPage(slot.page.path, maxPageSize_,
                               listing.as == ListedAs::kRegular ? held_ : nullptr, listing.dir);
  } catch (...) {
    slot.failure = std::current_exception();
  }
  lock.lock();
  if (TakeRoom(job, lock, mayWait)) {
    ReadJob(job, lock);
  } else if (!mayWait) {
    handedBack_ = job;
    jobWaiting_.notify_one();
  }
}

bool PagePipeline::TakeRoom(size_t job, std::unique_lock<std::mutex>& lock, bool mayWait) {
  Slot& slot = SlotOf(job);
  const uint64_t bytes = slot.file.BytesToRead();
  // Every page held is older than a page that waits or younger than one that
  // was read, and the oldest always fits, so the pages given back make room.
  const auto fits = [&] { return job == taken_ || budgetUsed_ + bytes <= kReadBudget; };
  while (!fits() && !spareBuffers_.empty()) {
    budgetUsed_ -= spareBuffers_.back().capacity();
    spareBuffers_.pop_back();
  }
  if (!fits()) {
    if (!mayWait) return false;
    roomMade_.wait(lock, [&] { return stopping_ || fits(); });
    if (stopping_) return false;
  }
  budgetUsed_ += bytes;
  slot.budgeted = bytes;
  return true;
}

void PagePipeline::ReadJob(size_t job, std::unique_lock<std::mutex>& lock) {
  Slot& slot = SlotOf(job);
  TakeSpareBuffer(job);
  lock.unlock();
  if (!slot.failure) {
    try {
      Read(slot);
    } catch (...) {
      slot.failure = std::current_exception();
    }
  }
  lock.lock();
  slot.ready = true;
}

void PagePipeline::TakeSpareBuffer(size_t job) {
  Slot& slot = SlotOf(job);
  const uint64_t needed = slot.file.BytesToRead() + 1;  // and the NUL
  if (needed <= kKeptBufferBytes) return;
  auto best = spareBuffers_.end();
  for (auto spare = spareBuffers_.begin(); spare != spareBuffers_.end(); ++spare) {
    if (spare->capacity() >= needed &&
        (best == spareBuffers_.end() || spare->capacity() < best->capacity()))
      best = spare;
  }
  if (best == spareBuffers_.end()) return;
  // The spare's bytes, in the budget already, hold the page's.
  budgetUsed_ -= slot.budgeted;
  slot.budgeted = best->capacity();
  slot.page.buffer.bytes = std::move(*best);
  spareBuffers_.erase(best);
}

void PagePipeline::Read(Slot& slot) const {
  ExtractedPage& page = slot.page;
  const bool opened = slot.file.fd.valid();
  page.unreadable = ReadPage(page.path, std::move(slot.file), page.buffer);
  page.read = opened && !page.unreadable;
  try {
    ExtractLinksOf(page.path, page.buffer.text(), scan_, page.links);
    page.located.Clear();
    if (step_ && page.read) step_(page);
  } catch (const std::bad_alloc&) {
    // The page is checked as empty, as one that could not be read.
    page.links = PageLinks{};
    page.located = LocatedLinks{};
    page.buffer = PageBuffer{};
    page.unreadable = UnreadableEntry{page.path, OutOfMemoryReason(slot.budgeted)};
    page.read = false;
  }
}

}  // namespace vestrel
