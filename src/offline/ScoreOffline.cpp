#include "offline/ScoreOffline.h"

namespace offline {

// FIXME: a first form that compiles; the scorer's work comes next.
SCORE_OFFLINE::SCORE_OFFLINE(StartGame& engine, table::Table& table) : engine_(engine), table_(table) {}
void SCORE_OFFLINE::GetScoreData() {}
void SCORE_OFFLINE::CalculateScore() {}
void SCORE_OFFLINE::ResetBool() {}
void SCORE_OFFLINE::ShowScoreSheet() {}
void SCORE_OFFLINE::UpdateScoreText() {}
void SCORE_OFFLINE::CheckKingKooz() {}
bool SCORE_OFFLINE::Check14PointsDiff() const {
    return false;
}
void SCORE_OFFLINE::ManageMyLevelOffline() {}
void SCORE_OFFLINE::UpdateMyLevelTextOffline() {}
void SCORE_OFFLINE::UpdateBolaEndKingKooz() {}
void SCORE_OFFLINE::Destroy() {
    score_.Destroy();
}

}  // namespace offline
