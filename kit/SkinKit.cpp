/*
 * Publishes the kit as support library 2 with four control classes and a connect hook that stores
 * the host's notification entry. Raise sends event notices to that entry once one is connected,
 * and to RaiseEvent before that. KitControl holds the shared per-property storage: an index that
 * Valid rejects reads as an empty value of type Integer, and setting it does nothing.
 */
#include "kit/SkinKit.h"

#include "kit/KitControls.h"

namespace kit {

namespace {

NotificationEntry g_notify = nullptr;

void Connect(NotificationEntry entry) { g_notify = entry; }

const ControlClass kClasses[] = {
    {1, true, true, &MakeWindowEx},    // WindowEx
    {2, true, true, &MakeButtonEx},    // ButtonEx
    {3, true, true, &MakeLabelEx},     // LabelEx
    {14, true, true, &MakeEditboxEx},  // EditboxEx
};

const SupportLibrary kLibrary = {2, kClasses, sizeof kClasses / sizeof kClasses[0], &Connect, nullptr};

}  // namespace

bool Raise(EventNotice& notice) { return g_notify ? g_notify(notice) : RaiseEvent(notice); }

KitControl::~KitControl() {
  if (hwnd_ && IsWindow(hwnd_)) {
    // GWLP_USERDATA is zeroed before DestroyWindow, so messages sent during destruction find no
    // pointer to this object.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
}

PropertyType KitControl::TypeOf(int p) const { return Valid(p) ? types_[p] : PropertyType::Integer; }

PropertyValue KitControl::GetProperty(int p) {
  return Valid(p) ? stored_[static_cast<size_t>(p)] : PropertyValue{};
}

void KitControl::SetProperty(int p, const PropertyValue& value) {
  if (Valid(p)) stored_[static_cast<size_t>(p)] = value;
}

bool KitControl::Begin(const ControlSite& site, ClassData& data) {
  // Creation fails without a record or with unreadable class data. Without a font in the data, the
  // kit falls back to 宋体 at 12 pixels.
  if (site.record == nullptr || !ReadClassData(site.record->classData, data)) return false;
  site_ = site;
  font_ = data.font.present ? MakeFont(data.font.face, data.font.height, data.font.weight, data.font.flags)
                            : MakeFont("宋体", 12, FW_NORMAL, 0);
  // Only classes built with a tab-page property index store the page number.
  if (Valid(tabPage_)) Stored(tabPage_) = PropertyValue::OfInteger(static_cast<int32_t>(data.tabPage));
  return true;
}

}  // namespace kit

const SupportLibrary& SkinKitLibrary() { return kit::kLibrary; }
