#include "offline/ScoreOffline.h"

// Index:
//   [SECTION] Helpers
//   [SECTION] Round scoring
//   [SECTION] Sheet, panels and standing
//   [SECTION] Game end and level

#include <cstddef>
#include <string>
#include <utility>

#include "connection/Start_gsv.h"
#include "offline/GameLength.h"
#include "offline/OfflinePoints.h"
#include "offline/StartGame.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/orvanta_web9.h"
#include "table/SeatPanel.h"
#include "table/Table.h"

namespace offline {

// [SECTION] Helpers

namespace {

// Each step of the round's end waits this long after the one before.
constexpr double kStepSeconds = 0.1;
constexpr platform::Rgb kLevelColor = 0xFFFFFF;

void setText(platform::DisplayObject* field, std::string text) {
    if (auto* t = dynamic_cast<platform::TextField*>(field)) t->setText(std::move(text));
}

void showFrame(platform::DisplayObject* clip, int frame) {
    if (auto* c = dynamic_cast<platform::MovieClip*>(clip)) c->gotoAndStop(frame);
}

}  // namespace

std::vector<table::ScoreRowValues> sheetRows(const GameScore& score) {
    std::vector<table::ScoreRowValues> rows;
    rows.reserve(score.rows().size());
    for (const ScoreRow& row : score.rows()) {
        table::ScoreRowValues v;
        v.round = static_cast<int>(rows.size()) + 1;
        v.totals = row.totals;
        v.tricks = row.tricks;
        v.calls = row.calls;
        v.overUnder = row.overUnder;
        v.trump = row.trump;
        v.bidWinner = row.bidWinner;
        rows.push_back(v);
    }
    return rows;
}

// A fresh game ranks every seat level, in seat order, until its first round is scored.
SCORE_OFFLINE::SCORE_OFFLINE(StartGame& engine, table::Table& table)
    : engine_(engine), table_(table), ranking_(offline::CheckKingKooz(SeatValues{})) {}

// [SECTION] Round scoring

RoundResult SCORE_OFFLINE::readRound() const {
    connection::Start_gsv& gsv = *table::Table::app().gsv_class;
    const SeatValues tricks{engine_.P1TricksWon, engine_.P2TricksWon, engine_.P3TricksWon, engine_.P4TricksWon};
    RoundResult round;
    round.tricksWon = tricks;
    for (int seat = 1; seat <= kSeats; ++seat) {
        round.finalCalls[seatSlot(seat)] = gsv.finalCallOf(seat);
        for (int other = 1; other <= kSeats; ++other) {
            if (other != seat && gsv.withOf(seat, other) != kNoSuit) round.with[seatSlot(seat)] = true;
        }
    }
    // Offline only the local seat can make the Dash call.
    round.dashCall[0] = gsv.player1Dash == "true";
    round.bidWinner = isSeat(gsv.BidWinner) ? gsv.BidWinner : kNoSeat;
    // The deal clears the last caller, so a round in which nobody was left to call names none and scores no risk.
    round.lastCaller = isSeat(gsv.last_caller) ? gsv.last_caller : kNoSeat;
    round.trump = gsv.final_suit;
    return round;
}

void SCORE_OFFLINE::GetScoreData() {
    shell::orvanta_web9& app = table::Table::app();
    if (pending_) {
        // Scoring the same round twice would count it twice.
        app.dtrace("offline: the round is being scored already; the second scoring is dropped");
        return;
    }
    pending_ = readRound();
    app.gsv_class->total_call_tricks = offline::GetScoreData(*pending_).total;
    // The scorer's own lifetime guards `this`: leaving the table ends the engine and its scorer, and the call dies.
    table_.tweens().delayedCall(lifetime_.token(), kStepSeconds, [this] { CalculateScore(); });
}

void SCORE_OFFLINE::CalculateScore() {
    if (!pending_) {
        table::Table::app().dtrace("offline: no round to score");
        return;
    }
    lastRound_ = score_.CalculateScore(*pending_);
    pending_.reset();
    CheckKingKooz();
    ShowScoreSheet();
    UpdateScoreText();
    table_.tweens().delayedCall(lifetime_.token(), kStepSeconds, [this] { engine_.RoundFinished(); });
}

void SCORE_OFFLINE::ResetBool() {
    if (lastRound_) lastRound_->flags = RoundFlags{};
}

// [SECTION] Sheet, panels and standing

void SCORE_OFFLINE::ShowScoreSheet() {
    table_.showScoreRows(sheetRows(score_));
}

void SCORE_OFFLINE::UpdateScoreText() {
    for (int seat = 1; seat <= kSeats; ++seat)
        setText(table_.seatPanel(seat - 1)->find("panel_score.points"), std::to_string(score_.total(seat)));
}

void SCORE_OFFLINE::CheckKingKooz() {
    connection::Start_gsv& gsv = *table::Table::app().gsv_class;
    ranking_ = offline::CheckKingKooz(score_.totals());
    for (int seat = 1; seat <= kSeats; ++seat) {
        const int frame = ranking_.frameOf(seat);
        gsv.tartebOf(seat) = frame;
        showFrame(table_.seatPanel(seat - 1)->find("tarteb"), frame);
    }
}

bool SCORE_OFFLINE::Check14PointsDiff() const {
    return offline::Check14PointsDiff(score_.totals());
}

// [SECTION] Game end and level

std::int64_t SCORE_OFFLINE::storedMyPoints() const {
    const platform::KeyValueStore& store = table::Table::app().services().storage().open(StartGame::kStoreName);
    // Points are kept whole, but a store written elsewhere may hold them as a real number.
    std::optional<double> points;
    if (auto whole = store.getInt(StartGame::kPointsKey)) points = static_cast<double>(*whole);
    if (auto real = store.getReal(StartGame::kPointsKey)) points = *real;
    return readMyPoints(points);
}

void SCORE_OFFLINE::ManageMyLevelOffline() {
    shell::orvanta_web9& app = table::Table::app();
    const std::int64_t points = pointsAfterGame(storedMyPoints(), score_.total(1), ranking_.FinalScoreArray);
    platform::KeyValueStore& store = app.services().storage().open(StartGame::kStoreName);
    store.setInt(StartGame::kPointsKey, points);
    if (!store.flush()) app.dtrace("the offline points could not be written; kept in memory");
    UpdateMyLevelTextOffline();
}

void SCORE_OFFLINE::UpdateMyLevelTextOffline() {
    const std::int64_t level = levelFor(storedMyPoints());
    for (int panel = 0; panel < kSeats; ++panel) {
        auto* seat = dynamic_cast<table::SeatPanel*>(table_.seatPanel(panel));
        platform::TextField* text = seat ? seat->levelText() : nullptr;
        if (!text) continue;
        if (panel == 0) {
            platform::TextFormat format = text->format();
            format.color = kLevelColor;
            text->setFormat(format);
            seat->setLevel(std::to_string(level));
        } else {
            // Computer seats have no level.
            seat->setLevel("");
        }
    }
}

void SCORE_OFFLINE::UpdateBolaEndKingKooz() {
    platform::MovieClip* summary = table_.BolaEndMc.get();
    if (!summary) return;
    const std::string* names[kSeats] = {&engine_.P1Name, &engine_.P2Name, &engine_.P3Name, &engine_.P4Name};
    for (std::size_t place = 0; place < kSeats; ++place) {
        setText(summary->find("score" + std::to_string(place)), std::to_string(ranking_.FinalScoreArray[place]));
        showFrame(summary->find("tarteb" + std::to_string(place + 1)), kStandingFrames[place]);
        const int seat = ranking_.seatAtPlace[place];
        if (isSeat(seat)) table_.CheckNameTypeFillBolaEnd(*names[seatSlot(seat)], static_cast<int>(place));
    }
}

void SCORE_OFFLINE::Destroy() {
    score_.Destroy();
    pending_.reset();
    lastRound_.reset();
}

}  // namespace offline
