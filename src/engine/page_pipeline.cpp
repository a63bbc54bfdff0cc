#include "engine/page_pipeline.h"

#include <algorithm>

namespace vestrel {
namespace {

// Pages that may wait between hand-in and take-back, per reader: enough to
// keep every reader busy while resolution catches up, few enough that a site
// of large pages does not sit in memory.
constexpr int32_t kPagesPerReader = 4;

}  // namespace

PagePipeline::PagePipeline(ScanMode scan, int32_t threads)
    : scan_(scan), slots_(static_cast<size_t>(std::max(1, threads * kPagesPerReader))) {
  // The caller's thread is one of the readers.
  for (int32_t i = 1; i < threads; ++i) workers_.emplace_back([this] { Work(); });
}

PagePipeline::~PagePipeline() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  jobWaiting_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void PagePipeline::Submit(const std::string& path) {
  bool wake = false;
  {
    const std::lock_guard lock(mutex_);
    Slot& slot = SlotOf(submitted_++);
    slot.page.path = path;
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
      if (started_ < submitted_) {
        ReadNextJob(lock);
      } else {
        pageReady_.wait(lock);
      }
    }
  }
  if (slot.failure) std::rethrow_exception(slot.failure);
  return slot.page;
}

void PagePipeline::Release() {
  const std::lock_guard lock(mutex_);
  ++taken_;
}

void PagePipeline::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    jobWaiting_.wait(lock, [this] { return stopping_ || started_ < submitted_; });
    if (stopping_) return;
    ReadNextJob(lock);
    pageReady_.notify_one();
  }
}

void PagePipeline::ReadNextJob(std::unique_lock<std::mutex>& lock) {
  Slot& slot = SlotOf(started_++);
  lock.unlock();
  // The slot is this thread's alone until it is marked ready.
  try {
    Read(slot);
  } catch (...) {
    slot.failure = std::current_exception();
  }
  lock.lock();
  slot.ready = true;
}

void PagePipeline::Read(Slot& slot) const {
  ExtractedPage& page = slot.page;
  page.notices.clear();
  LoadPage(page.path, page.page, page.notices);
  ExtractLinksOf(page.path, page.page.text(), scan_, page.links);
}

}  // namespace vestrel
