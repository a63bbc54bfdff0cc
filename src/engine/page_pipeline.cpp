#include "engine/page_pipeline.h"

#include <algorithm>

namespace vestrel {
namespace {

// Pages that may wait between hand-in and take-back, per worker: enough to
// keep every worker busy while resolution catches up, few enough that a site
// of large pages does not sit in memory.
constexpr int32_t kPagesPerWorker = 4;

}  // namespace

PagePipeline::PagePipeline(ScanMode scan, int32_t workers)
    : scan_(scan), slots_(static_cast<size_t>(std::max(1, workers * kPagesPerWorker))) {
  for (int32_t i = 0; i < workers; ++i) workers_.emplace_back([this] { Work(); });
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
  {
    const std::lock_guard lock(mutex_);
    Slot& slot = SlotOf(submitted_++);
    slot.page.path = path;
    slot.ready = false;
    slot.failure = nullptr;
  }
  jobWaiting_.notify_one();
}

ExtractedPage& PagePipeline::Take() {
  Slot& slot = SlotOf(taken_);
  if (workers_.empty()) {
    Read(slot);
  } else {
    std::unique_lock lock(mutex_);
    pageReady_.wait(lock, [&slot] { return slot.ready; });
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
    Slot& slot = SlotOf(started_++);
    lock.unlock();
    // The slot is this worker's alone until it is marked ready.
    try {
      Read(slot);
    } catch (...) {
      slot.failure = std::current_exception();
    }
    lock.lock();
    slot.ready = true;
    pageReady_.notify_one();
  }
}

void PagePipeline::Read(Slot& slot) const {
  ExtractedPage& page = slot.page;
  page.notices.clear();
  LoadPage(page.path, page.page, page.notices);
  ExtractLinksOf(page.path, page.page.text(), scan_, page.links);
}

}  // namespace vestrel
