#pragma once
// Tells the player, once, that progress is not being saved (the store's file
// cannot be written). Said at once during play; during start-up it waits
// until the splash has gone, so it is seen.
#include "platform/store/kvstore.h"
#include "platform/time/timer.h"

namespace orv {

class StatusMessage;

class ProgressNotice final : public StoreNotice {
public:
    // Said as `message`, which outlives this object.
    explicit ProgressNotice(StatusMessage& message) : message_(message) {}

    void progressNotKept() override;
    // Start-up has shown the menu: a notice held back is shown now.
    void started();
    // Back to start-up state (shutdown), a pending notice dropped.
    void reset();

private:
    void show();
    StatusMessage& message_;
    bool started_ = false;
    bool pending_ = false;
    TimerHandle timer_;
};

} // namespace orv
