// The intake and resume of a running game's table-state record, headless: the app on the test services, logged
// in on a recording client, at a table room; each iteration takes in one "PLAYING" record with a card down and
// rebuilds the round from it (hands, trick, phase controller, playable cards).

#include <benchmark/benchmark.h>

#include <memory>

#include "connection/TableRecords.h"
#include "platform/TestServices.h"
#include "shell/orvanta_web9.h"

namespace {

namespace gsv = platform::gsv;

platform::gsv::GsvObject playingRecord() {
    auto p = connection_test::getVars(2, "PLAYING", 3, "yes");
    p.putText("krt3", connection_test::hand(
                          {"2$0", "5$1", "9$1", "12$2", "3$3", "7$3", "10$0", "13$2", "4$1", "6$2", "8$3", "11$0"}));
    for (int n : {1, 2, 4}) p.putText("krt" + std::to_string(n), connection_test::hidden(12));
    p.putText("2CARD", "12$1").putInt("TC", 1).putInt("TS", 1).putInt("FS", 3).putInt("BW", 2).putInt("3FC", 2);
    p.putText("OUarr", "2,-1,0,").putText("CLRarr", "3,4,1,").putText("BIDarr", "1,3,2,");
    for (int n = 1; n <= 4; ++n) {
        const std::string s = std::to_string(n);
        p.putText(s + "Sarr", "10,-4,22,").putText(s + "Tarr", "3,4,5,").putText(s + "Carr", "3,2,4,");
    }
    return p;
}

void BM_ResumePlayingRecord(benchmark::State& state) {
    platform::TestServices services;
    auto app = std::make_shared<shell::orvanta_web9>(
        services, [] {}, 7u);
    services.stage().addChild(app);
    app->playerFbId = "dev1";
    app->addScreen("Home");
    gsv::RecordingClient* client = services.lastGsvClient();
    client->push(gsv::ConfigLoaded{});
    client->push(gsv::ConnectionResult{true, {}});
    client->push(gsv::LoginOk{gsv::User{11, "dev1"}, "myOrvantaDemo", {}});
    gsv::Room table;
    table.id = 41;
    table.name = "Table of Sami";
    client->push(gsv::RoomJoined{table});
    services.advance(0.1);
    const auto record = playingRecord();
    connection::UserData& data = *app->gsv_class->_UserData;
    for (auto _ : state) {
        benchmark::DoNotOptimize(data.UpdateUserData(record));
        // The tweens the resume started run out between two records, as they would at a real table.
        services.advance(0.5);
    }
    if (app->gsv_class->krootOf(3).size() != 12) state.SkipWithError("the resume built no hand");
    services.stage().removeChild(app.get());
}
BENCHMARK(BM_ResumePlayingRecord)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
