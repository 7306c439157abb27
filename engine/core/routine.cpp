#include "engine/core/routine.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"

namespace engine {

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  // A routine that was never started still owns its frame.
  if (handle_) handle_.destroy();
}

bool Routine::await_suspend(Handle parent) {
  promise_type& p = parent.promise();
  return p.scheduler->waitChild(p.slot, release());
}

void NextFrame::await_suspend(Routine::Handle h) const { h.promise().scheduler->waitFrame(h.promise().slot); }
void Seconds::await_suspend(Routine::Handle h) const {
  h.promise().scheduler->waitScaled(h.promise().slot, seconds);
}
void RealSeconds::await_suspend(Routine::Handle h) const {
  h.promise().scheduler->waitUnscaled(h.promise().slot, seconds);
}

Scheduler::~Scheduler() {
  for (uint32_t slot = 1; slot < entries_.size(); ++slot)
    if (entries_[slot].handle) entries_[slot].handle.destroy();
}

uint32_t Scheduler::allocate(Routine::Handle handle, const Trackable* owner, std::string name) {
  ++startCount_;
  uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<uint32_t>(entries_.size());
    entries_.emplace_back();
  }
  Entry& e = entries_[slot];
  const uint32_t generation = e.generation + 1 == 0 ? 1 : e.generation + 1;
  e = Entry{};
  e.handle = handle;
  e.generation = generation;
  e.hasOwner = owner != nullptr;
  if (owner) e.owner = owner->handle();
  e.name = std::move(name);
  handle.promise().scheduler = this;
  handle.promise().slot = slot;
  order_.push_back(slot);
  ++liveCount_;
  return slot;
}

RoutineId Scheduler::start(Routine routine, const Trackable* owner, std::string name) {
  if (!routine.valid()) return {};
  const uint32_t slot = allocate(routine.release(), owner, std::move(name));
  const uint32_t generation = entries_[slot].generation;
  resume(slot);
  return running(RoutineId{slot, generation}) ? RoutineId{slot, generation} : RoutineId{};
}

bool Scheduler::running(RoutineId id) const {
  if (!id || id.slot >= entries_.size()) return false;
  const Entry& e = entries_[id.slot];
  return e.generation == id.generation && e.handle && !e.done && !e.stopped;
}

size_t Scheduler::routineCount(const Trackable* owner) const {
  size_t n = 0;
  for (uint32_t slot : order_) {
    const Entry& e = entries_[slot];
    if (e.handle && !e.stopped && e.hasOwner && e.owner == owner->handle()) ++n;
  }
  return n;
}

void Scheduler::resume(uint32_t slot) {
  Entry* e = &entries_[slot];
  e->wait = Wait::None;
  e->running = true;
  Routine::Handle h = e->handle;
  h.resume();
  // Resuming may have started other routines and grown the table.
  e = &entries_[slot];
  e->running = false;
  if (h.done()) {
    finish(slot);
  } else if (e->stopped) {
    destroy(slot);
  }
}

void Scheduler::finish(uint32_t slot) {
  Entry& e = entries_[slot];
  if (e.handle.promise().error) {
    try {
      std::rethrow_exception(e.handle.promise().error);
    } catch (const std::exception& ex) {
      log::error(std::string("routine") + (e.name.empty() ? "" : " \"" + e.name + "\"") + " failed: " + ex.what());
    } catch (...) {
      log::error("routine failed with an unknown exception");
    }
  }
  const uint32_t parent = e.parent;
  const uint32_t parentGeneration = e.parentGeneration;
  const bool stopped = e.stopped;
  destroy(slot);
  // A parent waiting for this routine carries on at once, in the same pass.
  if (parent != 0 && !stopped) {
    const Entry& p = entries_[parent];
    if (p.handle && p.generation == parentGeneration && !p.stopped && !p.running && p.wait == Wait::Child)
      resume(parent);
  }
}

void Scheduler::destroy(uint32_t slot) {
  Entry& e = entries_[slot];
  if (!e.handle) return;
  Routine::Handle h = e.handle;
  e.handle = {};
  e.done = true;
  e.wait = Wait::None;
  --liveCount_;
  needsCompact_ = true;
  // The slot is reused only after the start-order list has dropped it (compact()).
  releasedSlots_.push_back(slot);
  // Destroying the frame runs the routine's local destructors.
  h.destroy();
}

void Scheduler::requestStop(uint32_t slot) {
  Entry& e = entries_[slot];
  if (!e.handle || e.stopped) return;
  e.stopped = true;
  // A running routine is ended as soon as it next suspends (see resume()).
  if (!e.running) destroy(slot);
}

void Scheduler::stop(RoutineId id) {
  if (running(id)) requestStop(id.slot);
}

void Scheduler::stopAll(const Trackable* owner) {
  if (!owner) return;
  const Handle h = owner->handle();
  for (size_t i = 0; i < order_.size(); ++i) {
    const uint32_t slot = order_[i];
    const Entry& e = entries_[slot];
    if (e.handle && e.hasOwner && e.owner == h) requestStop(slot);
  }
}

void Scheduler::stopNamed(const Trackable* owner, std::string_view name) {
  if (!owner) return;
  const Handle h = owner->handle();
  for (size_t i = 0; i < order_.size(); ++i) {
    const uint32_t slot = order_[i];
    const Entry& e = entries_[slot];
    if (e.handle && e.hasOwner && e.owner == h && e.name == name) requestStop(slot);
  }
}

void Scheduler::waitFrame(uint32_t slot) {
  Entry& e = entries_[slot];
  e.wait = Wait::Frame;
  e.suspendFrame = time_.frameCount();
}

void Scheduler::waitScaled(uint32_t slot, float seconds) {
  Entry& e = entries_[slot];
  e.wait = Wait::Scaled;
  e.suspendFrame = time_.frameCount();
  e.wakeNs = time_.nowNs() + secondsToNanos(std::max(0.0f, seconds));
}

void Scheduler::waitUnscaled(uint32_t slot, float seconds) {
  Entry& e = entries_[slot];
  e.wait = Wait::Unscaled;
  e.suspendFrame = time_.frameCount();
  e.wakeNs = time_.unscaledNowNs() + secondsToNanos(std::max(0.0f, seconds));
}

bool Scheduler::waitChild(uint32_t parentSlot, Routine::Handle child) {
  // The child runs for the parent's owner under the parent's name, so stopping either ends both.
  const Entry& parent = entries_[parentSlot];
  const Trackable* owner = parent.hasOwner ? HandleTable::resolve(parent.owner) : nullptr;
  const uint32_t childSlot = allocate(child, owner, std::string(parent.name));
  const RoutineId childId{childSlot, entries_[childSlot].generation};
  entries_[childSlot].parent = parentSlot;
  entries_[childSlot].parentGeneration = entries_[parentSlot].generation;
  entries_[parentSlot].wait = Wait::Child;
  // The parent is still running (we are inside its co_await), so a child that ends right away
  // does not resume it: finish() sees it running, and we simply do not suspend.
  resume(childSlot);
  Entry& p = entries_[parentSlot];
  if (p.stopped) return true;
  if (running(childId)) return true;
  p.wait = Wait::None;
  return false;
}

void Scheduler::invokeLater(const Trackable& owner, std::string operation, float seconds) {
  PendingInvoke call{time_.nowNs() + secondsToNanos(std::max(0.0f, seconds)), invokeSequence_++,
                     time_.frameCount(), owner.handle(), std::move(operation)};
  invokes_.push_back(std::move(call));
  std::push_heap(invokes_.begin(), invokes_.end(), [](const PendingInvoke& a, const PendingInvoke& b) {
    return a.wakeNs != b.wakeNs ? a.wakeNs > b.wakeNs : a.sequence > b.sequence;
  });
}

void Scheduler::runFrame(InvokeFn invoke) {
  const auto later = [](const PendingInvoke& a, const PendingInvoke& b) {
    return a.wakeNs != b.wakeNs ? a.wakeNs > b.wakeNs : a.sequence > b.sequence;
  };
  const int frame = time_.frameCount();

  // Delayed calls that are due, earliest first. One scheduled during this pass waits for the
  // next frame even with a zero delay.
  std::vector<PendingInvoke> deferred;
  while (!invokes_.empty() && invokes_.front().wakeNs <= time_.nowNs()) {
    std::pop_heap(invokes_.begin(), invokes_.end(), later);
    PendingInvoke call = std::move(invokes_.back());
    invokes_.pop_back();
    if (call.scheduledFrame >= frame) {
      deferred.push_back(std::move(call));
      continue;
    }
    if (Trackable* owner = HandleTable::resolve(call.owner)) invoke(*owner, call.operation);
  }
  for (auto& call : deferred) {
    invokes_.push_back(std::move(call));
    std::push_heap(invokes_.begin(), invokes_.end(), later);
  }

  // Routines whose wait is over, in start order. Routines started during the pass have already
  // run to their first wait and are not resumed again until the next frame.
  const size_t count = order_.size();
  for (size_t i = 0; i < count; ++i) {
    const uint32_t slot = order_[i];
    Entry& e = entries_[slot];
    if (!e.handle || e.stopped || e.running || e.suspendFrame >= frame) continue;
    bool due = false;
    switch (e.wait) {
      case Wait::Frame: due = true; break;
      case Wait::Scaled: due = time_.nowNs() >= e.wakeNs; break;
      case Wait::Unscaled: due = time_.unscaledNowNs() >= e.wakeNs; break;
      case Wait::None:
      case Wait::Child: break;
    }
    if (!due) continue;
    if (e.hasOwner && !HandleTable::resolve(e.owner)) {
      requestStop(slot);
      continue;
    }
    resume(slot);
  }
  if (needsCompact_) compact();
}


void Scheduler::compact() {
  // Drops ended routines from the start-order list, in place: the list keeps its storage, so
  // starting routines afterwards does not grow it again.
  std::erase_if(order_, [&](uint32_t slot) { return !entries_[slot].handle; });
  freeSlots_.insert(freeSlots_.end(), releasedSlots_.begin(), releasedSlots_.end());
  releasedSlots_.clear();
  needsCompact_ = false;
}

}  // namespace engine

