#pragma once
// The real app started on a fresh data directory, with a Sharing and a
// Rating of the test's own beside it: their statuses are collected, their
// counter lives in a directory of the test's.
#include "tests/play/game_fixture.h"

#include "platform/services/recording.h"
#include "social/rate_prompt.h"
#include "social/rating.h"
#include "social/share_icon.h"
#include "social/sharing.h"

#include <fstream>
#include <memory>

namespace orv::testing {

struct StatusLog final : StatusDisplay {
    std::vector<std::string> texts;
    void showStatus(const std::string& text) override { texts.push_back(text); }
};

class SocialTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        startGameAt(1);
        // The app's own prompt counts in its own file; ours in another.
        std::filesystem::create_directories(root / "own");
        opts = game().rules;
        sharing = std::make_unique<Sharing>(services(), opts, game().lang, status);
        rating = std::make_unique<Rating>(root / "own", services(), opts, game().lang, stage());
        trace().clear();
    }
    void TearDown() override {
        rating.reset();
        sharing.reset();
        GameTest::TearDown();
    }
    static std::vector<std::string> eventsInOrder(const std::string& prefix) {
        std::vector<std::string> out;
        for (const auto& l : trace().linesOfKind("analytics")) {
            const std::string e = l.value("event", "");
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
        }
        return out;
    }
    // A picture in the temporary directory, as a screen capture leaves it.
    static void makePicture(const std::string& name) {
        std::ofstream(pathFor(name, Dir::Temporary), std::ios::binary) << "jpeg";
    }

    Rules opts;
    StatusLog status;
    std::unique_ptr<Sharing> sharing;
    std::unique_ptr<Rating> rating;
};

} // namespace orv::testing
