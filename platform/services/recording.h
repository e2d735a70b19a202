#pragma once
// Recording services for tests: every call is recorded (and traced like the
// desktop's), and each outcome can be scripted. Outcomes arrive from a later
// frame, as on a phone. Reach them with services().recorders() after
// useRecordingServices(). Each recording service sits beside its interface
// (the recording.h of net/, social/, ads/, analytics/, system/); this header
// brings them all, with the registry's typed handles.
#include "platform/ads/recording.h"
#include "platform/analytics/recording.h"
#include "platform/net/recording.h"
#include "platform/services/services.h"
#include "platform/social/recording.h"
#include "platform/system/recording.h"

namespace orv {

// The typed handles of the recording services (owned by the registry).
struct Recorders {
    RecordingHttp* http = nullptr;
    RecordingUrlOpener* links = nullptr;
    RecordingComposers* composers = nullptr;
    RecordingFacebook* facebook = nullptr;
    PushChannel* push = nullptr; // setDeviceToken() scripts the registration
    RecordingAdverts* adverts = nullptr;
    RecordingAnalytics* analytics = nullptr;
    RecordingPreferences* preferences = nullptr;
};

// The recorders of the current services; aborts the test when the desktop
// services are installed.
Recorders& recorders();

} // namespace orv
