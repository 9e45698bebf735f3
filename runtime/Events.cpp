/*
 * Delivers a raised event to its handler. It finds the form and control record, then follows
 * shared-bindings links to the record whose bindings apply and checks that its class raises
 * events. It then calls the handler named by the first binding with a matching event number. A
 * counter-based hold drops events while raised, and the holds nest.
 */
#include "runtime/Events.h"

#include "base/Fatal.h"
#include "runtime/RuntimeState.h"

namespace {

// Count of outstanding RaiseEventHold calls. Each LowerEventHold undoes one.
int eventHold = 0;

// Follows shared-bindings links while they name a record of the same class; a cycle
// stops after as many steps as there are records.
const ControlRecord& BindingOwner(const FormInstance& form, const ControlRecord& start) {
  const ControlRecord* record = &start;
  const auto& records = form.description.records;
  // With records A→B→A and two records, the loop stops after two steps at A. A link of 0 ends it
  // at once.
  for (size_t steps = 0; record->sharedBindings != 0 && steps < records.size(); ++steps) {
    int shared = runtime_state::FindRecord(form, record->sharedBindings);
    if (shared < 0) break;
    const ControlRecord& other = records[static_cast<size_t>(shared)];
    // The walk stops at a record of another class and keeps the last same-class one.
    if (other.classNumber != record->classNumber || other.libraryNumber != record->libraryNumber) break;
    record = &other;
  }
  return *record;
}

}  // namespace

bool DispatchEvent(EventNotice& notice) {
  if (EventsHeld()) return false;
  FormInstance* form = runtime_state::FindForm(notice.windowId);
  if (form == nullptr) FatalError("未找到引发事件的窗口");
  int index = runtime_state::FindRecord(*form, notice.controlId);
  if (index < 0) FatalError("未找到引发事件的窗口组件");
  // Both the class check and the event lookup use the binding owner, not the raising record.
  const ControlRecord& record = BindingOwner(*form, form->description.records[static_cast<size_t>(index)]);
  const ControlClass* cls = runtime_state::FindClass(record.classNumber, record.libraryNumber);
  if (cls == nullptr || !cls->raisesEvents) FatalError("引发事件的窗口组件无效");

  EventHandler handler = nullptr;
  for (const EventBinding& binding : record.events) {
    if (binding.eventNumber != notice.eventNumber) continue;
    const HandlerTable& table = runtime_state::Handlers();
    if (binding.handler >= 0 && static_cast<uint32_t>(binding.handler) < table.count) {
      handler = table.handlers[binding.handler];
    }
    // Only the first binding for the event counts. An index outside the table leaves `handler`
    // null, so the event is dropped.
    break;
  }
  if (handler == nullptr) return false;

  uint32_t arguments[5];
  uint32_t count = notice.argumentCount < 5 ? notice.argumentCount : 5;
  // All five words are copied. The invoker reads index `count` and beyond as 0, so with count 1 a
  // two-argument handler gets 0 as its second argument.
  for (uint32_t i = 0; i < 5; ++i) arguments[i] = notice.arguments[i];
  HandlerResult result = handler(arguments, count);
  if (result.hasValue) {
    notice.hasResult = 1;
    notice.result = result.value;
  }
  return true;
}

bool RaiseEvent(EventNotice& notice) { return DispatchEvent(notice); }

void RaiseEventHold() { ++eventHold; }

void LowerEventHold() {
  if (eventHold > 0) --eventHold;
}

bool EventsHeld() { return eventHold > 0; }
