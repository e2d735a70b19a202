#pragma once
// Tells the player, once, that progress is not being saved (the store's file
// cannot be written). Said at once during play; during start-up it waits
// until the splash has gone, so it is seen.
#include "platform/store/kvstore.h"
#include "platform/time/timer.h"

namespace orv {

class StatusMessage;
struct Lang;

class ProgressNotice final : public StoreNotice {
public:
    // Said as `message` in `lang`'s language; both outlive this object.
    ProgressNotice(StatusMessage& message, const Lang& lang) : message_(message), lang_(lang) {}

    void progressNotKept() override;
    // Start-up has shown the menu: a notice held back is shown now.
    void started();
    // Back to start-up state (shutdown), a pending notice dropped.
    void reset();

private:
    void show();
    StatusMessage& message_;
    const Lang& lang_;
    bool started_ = false;
    bool pending_ = false;
    TimerHandle timer_;
};

} // namespace orv
