/*
 * Provides a windowless control class for a support library and turns extraction progress into
 * form events. ExtractArchive puts the window and component ids in a Component on its own stack.
 * It then runs ExtractArchiveTo with RaiseProgress as the sink, and each report becomes one event
 * carrying the percentage.
 */
#include "zip/ZipComponent.h"

#include "runtime/Controls.h"
#include "zip/ArchiveExtractor.h"

namespace {

// Windowless: it exists while its form window does, and has no properties of its own.
class ZipControl final : public Control {
 public:
  bool Create(const ControlSite& site) override {
    windowId_ = site.windowId;
    return true;
  }
  HWND Window() const override { return nullptr; }
  bool Exists() const override { return IsFormWindowAlive(windowId_); }
  PropertyType TypeOf(int) const override { return PropertyType::Integer; }
  PropertyValue GetProperty(int) override { return {}; }
  void SetProperty(int, const PropertyValue&) override {}

 private:
  uint32_t windowId_ = 0;
};

std::unique_ptr<Control> MakeZipControl() { return std::unique_ptr<Control>(new ZipControl()); }

const ControlClass kClasses[] = {
    {1, /*ownVisibility=*/true, /*raisesEvents=*/true, &MakeZipControl},  // ZIP压缩
};

const SupportLibrary kCompressLibrary = {3, kClasses, 1, nullptr, nullptr};

struct Component {
  uint32_t windowId;
  uint32_t componentId;
};

bool RaiseProgress(void* context, int32_t percentage) {
  const auto* component = static_cast<const Component*>(context);
  // Once the form window is gone, no event is raised and the extraction goes on.
  if (!IsFormWindowAlive(component->windowId)) return true;
  EventNotice notice = {};
  notice.windowId = component->windowId;
  notice.controlId = component->componentId;
  notice.eventNumber = kExtractProgressEvent;
  notice.argumentCount = 1;
  notice.arguments[0] = static_cast<uint32_t>(percentage);
  RaiseEvent(notice);
  // A handler result of 0 stops the extraction; no result, or any other value, lets it continue.
  return !notice.hasResult || notice.result != 0;
}

}  // namespace

const SupportLibrary& CompressLibrary() { return kCompressLibrary; }

int32_t ExtractArchive(uint32_t windowId, uint32_t componentId, const Text* archive, const Text* destination) {
  Component component = {windowId, componentId};
  // The sink's context points at this local Component, so it is valid only while ExtractArchiveTo
  // runs.
  return ExtractArchiveTo(archive, destination, ProgressSink{&RaiseProgress, &component});
}

int32_t ExtractArchive(uint32_t windowId, uint32_t componentId, const Text& archive, const Text& destination) {
  // Passes addresses, so from this overload a result of -1 can only mean a missing archive file.
  return ExtractArchive(windowId, componentId, &archive, &destination);
}
