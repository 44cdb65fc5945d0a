/*
 * Plays the game unattended and reports how the runs went. In each frame of a run, ReadView turns
 * the scene into a BotView, DecideBotMove scores the heights the creature could steer for, and
 * BotHands makes that decision late and inexact like a person's; the result becomes a hold or
 * release and perhaps a puff press. PlayRun repeats this until the run ends, and Play chains runs
 * through the restart buttons and sums them up as JSON lines. A player model must be selected
 * before a Bot is built, since the constructor copies it into the hands. Positions kept from the
 * frame before give the velocities, so the view is read once per frame.
 */
#include "app/Bot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <sstream>

#include "app/ButtonPress.h"
#include "app/FieldAccess.h"
#include "app/Session.h"
#include "app/StateDump.h"
#include "platform/core/BoundedRead.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics2D.h"

namespace qv {

QV_DEFINE_FIELDS(PlayerModel);
QV_DEFINE_FIELDS(CareerPolicy);
QV_DEFINE_FIELDS(BotConfig);

// ---- the steering rule -------------------------------------------------------------------------
namespace {

// The pointer leads into the view's own list of things, so a forecast must not outlive that
// BotView or a change to its list.
struct Forecast {
    const BotThing* thing;
    float from, to;  // seconds during which it overlaps the creature's x
    // The five sample times from `from` to `to` and the thing's height at each, worked out once
    // for every target the search tries.
    float at[5], y[5];
};

// Works out when each thing will share the creature's x. With dx 6, reach 1 and approach 8 the
// overlap runs from (6 - 1) / 8 = 0.625 s to (6 + 1) / 8 = 0.875 s, sampled at 0.625, 0.6875,
// 0.75, 0.8125 and 0.875.
std::vector<Forecast> Forecasts(const BotView& v, const BotTuning& t) {
    std::vector<Forecast> out;
    for (const BotThing& th : v.things) {
        float reach = th.radius + v.playerRadius;
        float dx = th.position.x - v.player.x;
        if (dx < -reach) continue;  // already behind
        float approach = -th.velocity.x;
        float from = 0, to = 0;
        // The threshold also guards the divisions: a thing closing in more slowly is treated as
        // standing still in x, so it matters only if it is level with the creature already.
        if (approach > 0.1f) {
            // A thing that overlaps already would give a negative start, so the window is cut to
            // begin now.
            from = std::max(0.0f, (dx - reach) / approach);
            to = (dx + reach) / approach;
        } else if (std::fabs(dx) <= reach) {
            to = 0.2f;  // level with the creature and staying there
        } else {
            continue;  // not coming towards the creature
        }
        if (from > t.lookAheadSeconds) continue;
        Forecast f{&th, from, to, {}, {}};
        for (int i = 0; i <= 4; ++i) {
            f.at[i] = from + (to - from) * static_cast<float>(i) / 4.0f;
            f.y[i] = th.position.y + th.velocity.y * f.at[i];
        }
        out.push_back(f);
    }
    return out;
}

// The creature's height after `seconds` on its way to `target`.
float HeightOnTheWay(const BotView& v, float target, float seconds) {
    // Moves at a constant speed and stops at the target. From 0 towards 1 at a rise speed of 4,
    // the height is 0.4 after 0.1 s, and after 0.3 s it is 1 because the step of 1.2 would
    // overshoot.
    float dy = target - v.player.y;
    float step = (dy > 0 ? v.riseSpeed : v.sinkSpeed) * seconds;
    return std::fabs(dy) <= step ? target : v.player.y + (dy > 0 ? step : -step);
}

// Smallest vertical gap (less both radii) between the creature and the thing while they overlap in x.
float ClosestGap(const BotView& v, const Forecast& f, float target) {
    // The large start value is replaced by the first sample. A negative result means the two touch
    // at one of the samples.
    float gap = 1e9f;
    for (int i = 0; i <= 4; ++i) gap = std::min(gap, std::fabs(HeightOnTheWay(v, target, f.at[i]) - f.y[i]));
    return gap - (f.thing->radius + v.playerRadius);
}

std::string Format(const char* what, float a, float b) {
    // A text longer than the buffer is cut off by snprintf, not written past its end.
    char text[96];
    std::snprintf(text, sizeof text, "%s %.2f %.2f", what, static_cast<double>(a), static_cast<double>(b));
    return text;
}

// False when the thing cannot count in the score of any target between `lowest` and `highest`:
// at each of its samples, every height the creature can reach by then is too far from it (a
// hazard's margin, a food's 1) with a little to spare for rounding. Heights on the way grow with
// the target, so the two ends bound them all.
bool CanCount(const BotView& v, const BotTuning& t, const Forecast& f, float lowest, float highest) {
    // The limits mirror the scoring in DecideBotMove, where food counts below a gap of 1 and other
    // things below hazardMargin. Changing one there without the other would drop things that still
    // affect a score.
    const float needed = (f.thing->kind == BotThing::Kind::Food ? 1.0f : t.hazardMargin) + f.thing->radius +
                         v.playerRadius + 1e-3f;
    for (int i = 0; i <= 4; ++i) {
        const float y = f.y[i];
        const float lo = HeightOnTheWay(v, lowest, f.at[i]), hi = HeightOnTheWay(v, highest, f.at[i]);
        // Zero when the thing's height lies within the reachable band, otherwise the distance to
        // the band's nearer edge.
        const float distance = y < lo ? lo - y : y > hi ? y - hi : 0.0f;
        if (distance < needed) return true;
    }
    return false;
}

// Four floats at once (GCC and clang vectors: SSE on x86, SIMD or plain code elsewhere). Each
// lane is plain IEEE arithmetic, as the one-target code is; a choice is a bitwise select.
using F4 = float __attribute__((vector_size(16)));
using I4 = int32_t __attribute__((vector_size(16)));
F4 Splat(float x) { return F4{x, x, x, x}; }
// Each lane of the mask must be all ones or all zeros, as a vector comparison makes it. The memcpy
// calls carry the bits over unchanged, where a conversion would alter the values.
F4 Select(I4 mask, F4 a, F4 b) {
    I4 ai, bi;
    std::memcpy(&ai, &a, sizeof ai);
    std::memcpy(&bi, &b, sizeof bi);
    const I4 r = (ai & mask) | (bi & ~mask);
    F4 out;
    std::memcpy(&out, &r, sizeof out);
    return out;
}
F4 Abs(F4 x) {
    I4 i;
    std::memcpy(&i, &x, sizeof i);
    // Clears each lane's sign bit, which is all that tells a float from its negative.
    i &= 0x7fffffff;
    std::memcpy(&x, &i, sizeof x);
    return x;
}

}  // namespace

// Picks a target height by trying a row of them, then turns it into hold or release, and last
// checks whether even that target ends in a hit. It keeps no state between calls: the same view
// and tuning give the same decision.
BotDecision DecideBotMove(const BotView& v, const BotTuning& t) {
    BotDecision d;
    if (!v.hasPlayer) {
        d.reason = "no player";
        return d;
    }
    std::vector<Forecast> fs = Forecasts(v, t);
    // Only things the creature could come near change a score: the rest add nothing to any.
    std::vector<Forecast> near;
    // The range is a little wider than the targets tried, so rounding in their heights cannot make
    // the filter drop a thing that would count. The full list is kept for the puff check below.
    for (const Forecast& f : fs)
        if (CanCount(v, t, f, v.minY - 0.05f, v.maxY + 0.05f)) near.push_back(f);
    // A target's score: a little for the way there, then for each thing in turn, food the creature
    // would touch on the way adds, a hazard or shot it would touch or pass too close to takes away
    // (more the sooner). The targets are scored four at a time, each lane doing exactly what one
    // target's sum does, in the same order.
    std::vector<float> ys;
    // Targets lie 0.1 apart. The small allowance keeps the topmost one when repeated adding lands
    // just above maxY; from -1 to 1 there are 21.
    for (float y = v.minY; y <= v.maxY + 1e-4f; y += 0.1f) ys.push_back(y);
    const std::size_t n = ys.size();
    std::vector<F4> y4((n + 3) / 4), s4(y4.size());
    // Fills the spare lanes of the last group with the last target. With 21 targets there are 6
    // groups and 24 lanes, and the 3 copies are dropped when the scores are read back.
    for (std::size_t i = 0; i < y4.size() * 4; ++i) y4[i / 4][i % 4] = ys[std::min(i, n - 1)];
    const float py = v.player.y;
    const F4 pyv = Splat(py), rise = Splat(v.riseSpeed), sink = Splat(v.sinkSpeed), zero = Splat(0);
    // The cost of the way is small, 0.05 per unit of height, so it mainly settles the choice
    // between targets that are otherwise alike, in favour of the nearer.
    for (std::size_t j = 0; j < y4.size(); ++j) s4[j] = Splat(-0.05f) * Abs(y4[j] - pyv);
    for (const Forecast& f : near) {
        const F4 reach = Splat(f.thing->radius + v.playerRadius);
        F4 at[5], fy[5];
        for (int k = 0; k <= 4; ++k) at[k] = Splat(f.at[k]), fy[k] = Splat(f.y[k]);
        const bool food = f.thing->kind == BotThing::Kind::Food;
        const F4 div = Splat(1.0f + f.from), one = Splat(1.0f);
        // Makes near dangers weigh more: a hit due now has weight 1 / 0.2 = 5 and costs 50, one
        // due in 0.8 s has weight 1 and costs 10.
        const float weight = 1.0f / (0.2f + f.from);
        const F4 hitCost = Splat(10.0f * weight), w = Splat(weight), margin = Splat(t.hazardMargin);
        for (std::size_t j = 0; j < y4.size(); ++j) {
            const F4 y = y4[j], dy = y - pyv, ady = Abs(dy);
            const I4 rising = dy > zero;
            const F4 rate = Select(rising, rise, sink);
            F4 gap = Splat(1e9f);
            for (int k = 0; k <= 4; ++k) {
                const F4 step = rate * at[k];
                // The same rule as HeightOnTheWay, lane by lane. The two must stay alike, because
                // CanCount and the puff check rely on the one-target form.
                const F4 h = Select(ady <= step, y, pyv + Select(rising, step, -step));
                const F4 apart = Abs(h - fy[k]);
                gap = Select(apart < gap, apart, gap);
            }
            gap = gap - reach;
            const F4 score = s4[j];
            if (food) {
                // Touched food is worth 1 / (1 + from), and the worth fades to nothing as the gap
                // grows to 1. Food due in 1 s adds 0.5 when touched and 0.25 at a gap of 0.5.
                const F4 add = (one - Select(gap < zero, zero, gap)) / div;
                s4[j] = Select(gap < one, score + add, score);
            } else {
                // Passing close costs up to twice the weight, falling to nothing at the margin:
                // with margin 0.5, gap 0.25 and weight 1 it costs 1. Every lane does the division,
                // but with a zero margin the next line never selects its result.
                const F4 close = score - Splat(2.0f) * (margin - gap) / margin * w;
                s4[j] = Select(gap < zero, score - hitCost, Select(gap < margin, close, score));
            }
        }
    }
    std::vector<float> scores(n);
    for (std::size_t i = 0; i < n; ++i) scores[i] = s4[i / 4][i % 4];
    float bestY = v.player.y, best = -1e30f;
    // A later target must be clearly better to win, so among equal scores the lowest height stays.
    // With no targets at all, the creature's own height remains the aim.
    for (std::size_t i = 0; i < n; ++i)
        if (scores[i] > best + 1e-6f) {
            best = scores[i];
            bestY = ys[i];
        }
    d.targetY = bestY;
    if (bestY > v.player.y + t.deadband)
        d.hold = true;
    else if (bestY < v.player.y - t.deadband)
        d.hold = false;
    else
        d.hold = !v.held;  // hover: alternate around the target
    if (t.explain) d.reason = Format(d.hold ? "rise to" : "sink to", bestY, best);

    // A hit that even the best move does not avoid, and soon, calls for the puff.
    for (const Forecast& f : fs) {
        // Uses the full list of forecasts, in the view's order. Food and things that arrive later
        // than puffWithinSeconds give no reason to puff.
        if (f.thing->kind == BotThing::Kind::Food || f.from > t.puffWithinSeconds) continue;
        if (ClosestGap(v, f, bestY) < 0) {
            if (v.puffReady) {
                d.puff = true;
                if (t.explain) d.reason = Format("puff: hit in", f.from, f.thing->position.y);
            }
            // One unavoidable hit settles the matter, whether or not the puff is ready, so the
            // rest need no look.
            break;
        }
    }
    return d;
}

// Returns a place in `shown`, not a card number, or -1 when nothing is shown. Each earlier taking
// of a card multiplies its weight by repeatWorth: preference 4 at a worth of 0.5, taken twice,
// counts as 1.
int ChooseBotCard(const std::vector<int>& shown, const std::vector<double>& preference, CardPolicy policy,
                  const std::vector<int>& taken, double repeatWorth) {
    if (policy == CardPolicy::First) return shown.empty() ? -1 : 0;
    int best = -1;
    double bestWeight = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const int card = shown[i];
        // A card number outside the preference list weighs 0 and is not an error.
        double w = card >= 0 && static_cast<std::size_t>(card) < preference.size()
                       ? preference[static_cast<std::size_t>(card)]
                       : 0;
        w *= std::pow(repeatWorth, static_cast<double>(std::count(taken.begin(), taken.end(), card)));
        // The first card is accepted whatever its weight, so a choice is made even when all weigh
        // 0. Equal weights keep the earlier card.
        if (best < 0 || w > bestWeight) {
            best = static_cast<int>(i);
            bestWeight = w;
        }
    }
    return best;
}

// ---- a player model's hands ------------------------------------------------------------------
BotTuning PlayerModel::Tuning() const {
    // Only the look-ahead and the hazard margin depend on the player; the rest of the tuning keeps
    // its defaults.
    BotTuning t;
    t.lookAheadSeconds = lookAheadSeconds;
    t.hazardMargin = hazardMargin;
    return t;
}

// Blends this model towards `to` in step with the runs played. With practiceRuns 10, after 5 runs
// k is 0.5, so reactions of 12 and 6 frames give 9; from 10 runs on k stays at 1. What is not
// mixed below, such as cardPolicy, stays this model's own.
PlayerModel PlayerModel::After(int runsPlayed, const PlayerModel& to) const {
    // Before the first run is over, or without a model to grow into, the player is returned as it
    // is. The test also keeps a zero practiceRuns out of the division.
    if (practiceRuns <= 0 || practicedAs.empty() || runsPlayed <= 0) return *this;
    const float k = std::min(1.0f, static_cast<float>(runsPlayed) / static_cast<float>(practiceRuns));
    auto mix = [k](float a, float b) { return a + (b - a) * k; };
    PlayerModel m = *this;
    m.reactionFrames = static_cast<int>(
        std::lround(mix(static_cast<float>(reactionFrames), static_cast<float>(to.reactionFrames))));
    m.aimNoise = mix(aimNoise, to.aimNoise);
    m.aimNoiseSeconds = mix(aimNoiseSeconds, to.aimNoiseSeconds);
    m.lookAheadSeconds = mix(lookAheadSeconds, to.lookAheadSeconds);
    m.hazardMargin = mix(hazardMargin, to.hazardMargin);
    m.puffUse = mix(puffUse, to.puffUse);
    return m;
}

// The state depends on the seed alone, so equal seeds give the same sequence of misjudgements and
// forgotten puffs for the same calls.
BotHands::BotHands(const PlayerModel& model, uint64_t seed, double dt)
    : model_(model), dt_(dt), state_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}

// Drops what was seen, misjudged or forgotten, but leaves the generator's state alone, so a new
// run draws fresh errors and does not repeat those of the last.
void BotHands::Reset() {
    pending_.clear();
    error_ = 0;
    errorFramesLeft_ = 0;
    forgetFramesLeft_ = 0;
    lastPuffWish_ = false;
}

// The hands' own generator (splitmix64; normal deviates by Box-Muller), so the game's random sequence
// is never touched.
double BotHands::Uniform() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // Takes the upper 53 bits, as many as a double holds exactly. The added half keeps the result
    // above 0, which Gaussian needs for its logarithm.
    return (static_cast<double>(z >> 11) + 0.5) / 9007199254740992.0;  // in (0, 1)
}

double BotHands::Gaussian() {
    // Two separate statements' worth of draws in a fixed order, u before v, so a given state
    // yields the same deviate.
    const double u = Uniform(), v = Uniform();
    return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
}

// Alters a decision in three steps: the aim is shifted by an error, a call for the puff may be
// forgotten, and the outcome waits in a queue for the reaction time. The model's settings switch
// each step off on its own. Call it once per frame, since its counters and queue count calls.
BotDecision BotHands::Act(const BotView& view, const BotDecision& seen) {
    BotDecision d = seen;
    if (model_.aimNoise > 0) {
        // One error is kept for a while, so the hands steer steadily to a wrong height and do not
        // tremble. With aimNoiseSeconds 0.5 and a frame of 0.02 s the counter starts at 25.
        if (errorFramesLeft_-- <= 0) {
            error_ = static_cast<float>(Gaussian() * model_.aimNoise);
            errorFramesLeft_ = std::max(1, static_cast<int>(model_.aimNoiseSeconds / dt_));
        }
        // The hands steer to the misjudged height.
        const float aim = d.targetY + error_;
        const float deadband = 0.12f;
        // Within the deadband the hold decided from the true target stands, including its
        // alternation while hovering.
        if (aim > view.player.y + deadband)
            d.hold = true;
        else if (aim < view.player.y - deadband)
            d.hold = false;
    }
    // A random number is drawn only when a call begins, not on each frame it lasts. A call that
    // still stands when the second is over goes through without another draw.
    if (model_.puffUse < 1) {
        // Each new call for the puff is remembered or not once; a forgotten one stays forgotten a second.
        if (d.puff && !lastPuffWish_ && forgetFramesLeft_ <= 0 &&
            Uniform() >= static_cast<double>(model_.puffUse))
            forgetFramesLeft_ = static_cast<int>(1.0 / dt_);
        lastPuffWish_ = seen.puff;
        if (forgetFramesLeft_ > 0) {
            --forgetFramesLeft_;
            d.puff = false;
        }
    }
    if (model_.reactionFrames <= 0) return d;
    pending_.push_back(std::move(d));
    // With reactionFrames 3 the first three calls only fill the queue, and the fourth returns the
    // decision of the first. From then on each call adds one and takes one, which keeps the delay
    // constant.
    if (static_cast<int>(pending_.size()) <= model_.reactionFrames) {
        // Nothing seen long enough ago yet: the hands stay as they are.
        BotDecision wait;
        wait.hold = view.held;
        wait.reason = "reacting";
        return wait;
    }
    BotDecision late = std::move(pending_.front());
    pending_.pop_front();
    return late;
}

// ---- configuration ---------------------------------------------------------------------------
void Codec<StatSource>::Decode(const Json& j, StatSource& v, LoadContext*) {
    // Accepts exactly two strings, the object path and then the field; any other shape raises
    // DataError, which BotConfig::Load turns into its error message.
    if (!j.is_array() || j.size() != 2 || !j[0].is_string() || !j[1].is_string())
        throw DataError("expected [object path, \"COMPONENT.FIELD\"]");
    v = {j[0].get<std::string>(), j[1].get<std::string>()};
}

// Copies the named model into `model` and the one it grows into into `practiced`. An unknown name
// leaves the configuration untouched, and `error` may be null when the message is not wanted.
bool BotConfig::SelectPlayer(const std::string& name, std::string* error) {
    auto it = playerModels.find(name);
    if (it == playerModels.end()) {
        if (error) {
            std::string known;
            for (const auto& [n, m] : playerModels) known += (known.empty() ? "" : ", ") + n;
            *error = "no player model \"" + name + "\" (known: " + known + ")";
        }
        return false;
    }
    model = it->second;
    modelName = name;
    // Without practicedAs the player practises towards itself. Only one step is followed: the
    // practicedAs of that other model is not looked at here.
    practiced = model;
    if (!model.practicedAs.empty()) {
        auto to = playerModels.find(model.practicedAs);
        if (to == playerModels.end()) {
            if (error)
                *error =
                    "playerModels: " + name + ": practicedAs: no player model \"" + model.practicedAs + "\"";
            return false;
        }
        practiced = to->second;
    }
    return true;
}

// Reads bot.json over the values already in `c`, so without the file those stand. The default
// player is selected last, after the models are decoded; a caller that wants another player calls
// SelectPlayer afterwards.
bool BotConfig::Load(const std::filesystem::path& dataDir, BotConfig& c, std::string* error) {
    auto file = dataDir / "bot.json";
    auto fail = [&](const std::string& what) {
        // A reader's message names the file already.
        if (error) *error = what.rfind(file.string(), 0) == 0 ? what : file.string() + ": " + what;
        return false;
    };
    if (NamePresent(file)) {
        try {
            DecodeRecord(ParseJsonFile(file), c, nullptr);
        } catch (const DataError& e) {
            return fail(e.what());
        }
    }
    // Checks the links of all models, not just the chosen one, so a wrong name shows up on loading
    // and not when that player is first picked.
    for (const auto& [name, m] : c.playerModels)
        if (!m.practicedAs.empty() && !c.playerModels.count(m.practicedAs))
            return fail("playerModels: " + name + ": practicedAs: no player model \"" + m.practicedAs + "\"");
    std::string why;
    if (!c.SelectPlayer(c.defaultPlayerModel, &why)) return fail("defaultPlayerModel: " + why);
    return true;
}

// ---- results ---------------------------------------------------------------------------------
const char* RunEndText(RunEnd end) {
    switch (end) {
        case RunEnd::GameOver:
            return "game over";
        case RunEnd::RunTimeLimit:
            return "run time limit";
        case RunEnd::FrameLimit:
            return "frame limit";
        case RunEnd::Quit:
            return "quit";
        case RunEnd::NoStart:
            return "no start";
        case RunEnd::RestartFailed:
            return "restart failed";
        case RunEnd::RunManagerGone:
            return "run manager gone";
    }
    // Reached only by a value outside the enumeration. As the switch has no default, compilers can
    // warn when a new ending lacks a case.
    return "unknown";
}

// FrameLimit and Quit are neither played nor a fault: the run was cut short from outside. Play
// goes on to another run only after a played one.
bool RunEndIsPlayed(RunEnd end) { return end == RunEnd::GameOver || end == RunEnd::RunTimeLimit; }

bool RunEndIsFault(RunEnd end) {
    return end == RunEnd::NoStart || end == RunEnd::RestartFailed || end == RunEnd::RunManagerGone;
}

// Starts from the statistics and then writes the fixed keys, so a statistic that shares a name
// such as "time" or "run" is replaced by the fixed value.
Json BotRunResult::ToJson() const {
    Json j = values;
    j["run"] = run;
    j["time"] = seconds;
    j["frames"] = frames;
    j["ended"] = RunEndText(ended);
    if (!missing.empty()) j["missing"] = missing;
    j["cards"] = cards;
    j["liveObjects"] = {{"start", liveObjectsAtStart}, {"end", liveObjectsAtEnd}};
    j["routines"] = {{"start", routinesAtStart}, {"end", routinesAtEnd}};
    return j;
}

std::string BotRunResult::Summary() const {
    std::ostringstream s;
    s << "bot run " << run << ":";
    s.precision(1);
    s << std::fixed;
    // Numbers as a player reads them: whole ones plain, others to a tenth.
    for (auto it = values.begin(); it != values.end(); ++it) {
        s << " " << it.key() << " ";
        const Json& v = it.value();
        // A float of 12.0 prints as 12 and 12.34 as 12.3. Integers, texts, nulls and floats that
        // are not finite take the JSON form.
        if (v.is_number_float() && std::isfinite(v.get<double>()) &&
            v.get<double>() != std::round(v.get<double>()))
            s << v.get<double>();
        else if (v.is_number_float() && std::isfinite(v.get<double>()))
            s << static_cast<long long>(v.get<double>());
        else
            s << v.dump();
    }
    s << ", " << seconds << " s, ended by " << RunEndText(ended);
    if (!missing.empty()) {
        s << " (missing:";
        for (const auto& m : missing) s << " " << m;
        s << ")";
    }
    return s.str();
}

// The hands are built from config_.model, since the parameter has been moved from by then. The
// field names are joined once here because most are looked up on every frame.
Bot::Bot(Session& session, BotConfig config)
    : session_(session),
      config_(std::move(config)),
      hands_(config_.model, session.settings().game.seed, session.dt()),
      gameOverField_(config_.runManagerType + ".gameOver"),
      puffStateField_(config_.runManagerType + ".puffState"),
      boostStateField_(config_.runManagerType + ".boostState"),
      puffNumberField_(config_.runManagerType + ".currentPuffNumber"),
      moveSpeedField_(config_.runManagerType + ".playerMoveSpeed"),
      healthField_(config_.runManagerType + ".currentHealth") {}

// ---- reading the world -----------------------------------------------------------------------
std::optional<Json> Bot::ReadKnown(const std::string& path, const std::string& field) {
    // Reuses one member string, so frequent look-ups need not allocate a new key. The line break
    // between the parts keeps "a" with "bc" apart from "ab" with "c".
    std::string& key = knownKey_;
    key.assign(path);
    key += '\n';
    key += field;
    if (auto it = knownFields_.find(key); it != knownFields_.end()) {
        try {
            return it->second.Read();
        } catch (const DataError&) {
            knownFields_.erase(it);  // its object is gone: found again below
        }
    }
    FieldAccess access;
    std::string error;
    if (path == "static") {
        if (!FieldAccess::OfStatic(field, access, error)) return std::nullopt;
    } else {
        GameObject* go = session_.engine().FindPath(path);
        if (!go || !FieldAccess::OnObject(*go, path, field, access, error)) return std::nullopt;
    }
    try {
        Json value = access.Read();
        // Stored only after a read has worked, so a field that fails is looked up again the next
        // time.
        knownFields_.emplace(key, std::move(access));
        return value;
    } catch (const DataError&) {
        return std::nullopt;
    }
}

std::optional<bool> Bot::ReadBool(const std::string& path, const std::string& field) {
    auto v = ReadKnown(path, field);
    if (!v || !v->is_boolean()) return std::nullopt;
    return v->get<bool>();
}

// Reads afresh and passes on the reason for a failure, which ReadKnown does not give. A failure
// comes back as a null value, by which PlayRun knows to list the statistic as missing.
Json Bot::ReadStat(const std::string& path, const std::string& field, std::string* why) {
    auto v = ReadField(session_.engine(), path, field, why);
    return v ? *v : Json();
}

namespace {
// Treats each object as a circle. Radius 0.5 at scale (2, 1) gives 1, and a 1 by 2 box at scale 1
// also gives 1, half its longer side. Absolute values are taken because a mirrored object has a
// negative scale.
float RadiusOf(GameObject& go) {
    Vec3 s = go.transform.lossyScale();
    float scale = std::max(std::fabs(s.x), std::fabs(s.y));
    if (auto* c = go.GetComponent<CircleCollider2D>()) return c->radius * scale;
    if (auto* b = go.GetComponent<BoxCollider2D>())
        return 0.5f * std::max(b->size.x * std::fabs(s.x), b->size.y * std::fabs(s.y));
    return 0.5f * scale;
}
}  // namespace

// Call it once per frame. Velocities come from the positions left by the previous call, so a
// second call in the same frame would find things standing still.
BotView Bot::ReadView() {
    Engine& e = session_.engine();
    BotView v;
    v.held = held_;
    if (GameObject* p = e.FindPath(config_.player); p && p->activeInHierarchy()) {
        v.hasPlayer = true;
        Vec3 pos = p->transform.position();
        v.player = {pos.x, pos.y};
        v.playerRadius = RadiusOf(*p);
    }
    const std::string& rm = config_.runManagerPath;
    auto number = [&](const std::string& path, const std::string& field, double fallback) {
        auto j = ReadKnown(path, field);
        return j && j->is_number() ? j->get<double>() : fallback;
    };
    // An object not seen on the previous frame has no measured velocity and is taken to move left
    // at this scroll speed, 8 if the field cannot be read.
    double scroll = number("static", moveSpeedField_, 8.0);
    bool busy =
        ReadBool(rm, puffStateField_).value_or(false) || ReadBool(rm, boostStateField_).value_or(false);
    v.puffReady = !busy && number(rm, puffNumberField_, 0) > 0;

    const float dt = static_cast<float>(session_.dt());
    std::vector<std::pair<uint64_t, Vec2>>& now = positions_;
    now.clear();
    auto byId = [](const std::pair<uint64_t, Vec2>& a, uint64_t id) { return a.first < id; };
    auto add = [&](const std::vector<std::string>& tags, BotThing::Kind kind) {
        for (const auto& tag : tags)
            for (GameObject* go : e.FindGameObjectsWithTag(tag)) {
                BotThing t;
                t.kind = kind;
                Vec3 p = go->transform.position();
                t.position = {p.x, p.y};
                t.radius = RadiusOf(*go);
                // The binary search needs lastPositions_ sorted by id, which the sort below
                // ensures. An object that went from x 5 to 4.8 in 0.02 s gets a velocity of -10.
                auto last = std::lower_bound(lastPositions_.begin(), lastPositions_.end(), go->id(), byId);
                t.velocity = last != lastPositions_.end() && last->first == go->id() && dt > 0
                                 ? (t.position - last->second) / dt
                                 : Vec2{static_cast<float>(-scroll), 0};
                now.emplace_back(go->id(), t.position);
                v.things.push_back(t);
            }
    };
    add(config_.foodTags, BotThing::Kind::Food);
    add(config_.hazardTags, BotThing::Kind::Hazard);
    add(config_.shotTags, BotThing::Kind::Shot);
    // Sorted by id for the next frame's look-ups; an object seen twice (its tag in two lists)
    // has the same position both times.
    std::stable_sort(now.begin(), now.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    now.erase(
        std::unique(now.begin(), now.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
        now.end());
    // Keeps this frame's positions for the next call and hands the older buffer back to be cleared
    // and refilled, so its storage is reused.
    std::swap(lastPositions_, now);
    return v;
}

// Clicks at most one button, the first in the list that can be pressed. If that click fails, the
// later paths are not tried.
bool Bot::PressFirstShown(const std::vector<std::string>& paths) {
    for (const auto& path : paths) {
        GameObject* go = session_.engine().FindPath(path);
        if (go && ButtonPressable(session_.engine(), *go)) return session_.Click(path, nullptr);
    }
    return false;
}

// Returns the number of the card it clicked, or -1 when none was. The two lists grow together, so
// the index from ChooseBotCard fits both.
int Bot::PickShownCard(const std::vector<int>& taken) {
    if (config_.cardGrid.empty()) return -1;
    Engine& e = session_.engine();
    GameObject* grid = e.FindPath(config_.cardGrid);
    if (!grid || !grid->activeInHierarchy()) return -1;
    std::vector<int> shown;
    std::vector<std::string> paths;
    for (GameObject* card : grid->transform.children()) {
        if (!card->activeSelf() || !ButtonPressable(e, *card)) continue;
        auto number = ReadField(e, card->Path(), config_.cardNumberField, nullptr);
        if (!number || !number->is_number_integer()) continue;
        shown.push_back(number->get<int>());
        paths.push_back(card->Path());
    }
    const int pick = ChooseBotCard(shown, config_.cardPreference, config_.model.cardPolicy, taken,
                                   config_.cardRepeatWorth);
    // The number is reported only if the click went through, so the list of taken cards that
    // lowers repeat weights holds no card that was merely wanted.
    if (pick < 0 || !session_.Click(paths[static_cast<std::size_t>(pick)], nullptr)) return -1;
    return shown[static_cast<std::size_t>(pick)];
}

void Bot::SetHeld(bool held) {
    // Only changes reach the session. held_ must therefore change nowhere without the matching
    // Hold or Release, or a later call would be skipped by mistake.
    if (held == held_) return;
    held_ = held;
    held ? session_.Hold() : session_.Release();
}

bool Bot::RunStarted(std::vector<std::string>& missing) {
    std::string why;
    auto started = ReadField(session_.engine(), "static", config_.runManagerType + ".gameStart", &why);
    if (!started || !started->is_boolean()) {
        std::string m = config_.runManagerType + ".gameStart (" + why + ")";
        // This is asked on each waiting frame, so a message already in the list is not added
        // again.
        if (std::find(missing.begin(), missing.end(), m) == missing.end()) missing.push_back(m);
        return false;
    }
    return started->get<bool>();
}

// ---- the runs --------------------------------------------------------------------------------
BotRunResult Bot::PlayRun(int index, std::ostream& log) {
    BotRunResult r;
    r.run = index + 1;
    const double dt = session_.dt();
    const uint64_t begin = session_.frame();
    uint64_t runStart = 0;
    bool playing = false;
    SetHeld(false);
    // Positions from an earlier run would give false velocities on the first frame of this one.
    lastPositions_.clear();
    // A learning player plays each run as well as the runs before have taught it.
    const PlayerModel model = config_.model.After(index, config_.practiced);
    hands_.SetModel(model);
    // Needed after the change of model: Act takes at most one decision per call from its queue, so
    // leftovers would keep the old delay and steer by the last run's view.
    hands_.Reset();
    BotTuning tuning = model.Tuning();
    tuning.explain = false;
    // Runs before any further step, so the statistics show the state in which the run ended. A run
    // that never started has 0 frames, by which Play leaves it out of the engine counts.
    auto finish = [&](RunEnd ended) {
        r.ended = ended;
        r.frames = playing ? session_.frame() - runStart : 0;
        r.seconds = static_cast<double>(r.frames) * dt;
        r.liveObjectsAtEnd = session_.engine().liveObjectCount();
        r.routinesAtEnd = session_.engine().routineCount();
        for (const auto& [name, where] : config_.stats) {
            std::string why;
            r.values[name] = ReadStat(where.first, where.second, &why);
            if (r.values[name].is_null()) r.missing.push_back(name + " (" + why + ")");
        }
        SetHeld(false);
        return r;
    };
    for (;;) {
        if (session_.quitRequested()) return finish(RunEnd::Quit);
        if (session_.budgetExhausted()) return finish(RunEnd::FrameLimit);
        // Counted in frames and turned into game time through dt, so the start timeout does not
        // depend on how fast the machine runs.
        const uint64_t elapsed = session_.frame() - begin;
        if (!playing) {
            if (RunStarted(r.missing)) {
                playing = true;
                lastHealth_ =
                    ReadNumber(config_.runManagerPath, config_.runManagerType + ".currentHealth", 0);
                recentLoss_.clear();
                nearThreat_.clear();
                runStart = session_.frame();
                r.liveObjectsAtStart = session_.engine().liveObjectCount();
                r.routinesAtStart = session_.engine().routineCount();
            } else {
                if (static_cast<double>(elapsed) * dt > config_.startTimeoutSeconds) {
                    log << "bot: no run started within " << config_.startTimeoutSeconds << " s";
                    if (!r.missing.empty()) log << "; missing " << r.missing.front();
                    if (config_.startButtons.empty()) log << "; bot.json names no startButtons";
                    log << std::endl;
                    return finish(RunEnd::NoStart);
                }
                if (career_ && !lobbyVisited_ && careerRun_ &&
                    ButtonPressableAt(config_.career.lobbyStartButton)) {
                    lobbyVisited_ = true;
                    VisitLobby(*careerRun_, log);
                    // Goes back to the checks for quitting and the budget before anything else is
                    // pressed or stepped.
                    continue;
                }
                // Presses on the first waiting frame and then every 30 frames, which leaves the
                // game time to respond in between.
                if (elapsed % 30 == 0) PressFirstShown(config_.startButtons);
            }
        }
        // A separate test and not an else, so a run is played from the very frame on which its
        // start is noticed.
        if (playing) {
            if (ReadBool(config_.runManagerPath, gameOverField_).value_or(false))
                return finish(RunEnd::GameOver);
            // A run whose manager is gone (the scene was unloaded or failed to load) cannot end.
            if (!session_.engine().FindPath(config_.runManagerPath)) {
                log << "bot: the run manager " << config_.runManagerPath << " is gone during run " << r.run
                    << std::endl;
                return finish(RunEnd::RunManagerGone);
            }
            if (static_cast<double>(session_.frame() - runStart) * dt > config_.maxRunSeconds)
                return finish(RunEnd::RunTimeLimit);
            // The cards taken so far in this run go in, and the new one joins them, so repeats
            // lose weight within a run but not from one run to the next.
            if (const int card = PickShownCard(r.cards); card >= 0) r.cards.push_back(card);
            if (career_) WatchHits();
            const BotView view = ReadView();
            // The decision is made from the exact view, and the hands then blur and delay it, so
            // the same steering rule serves players of any skill.
            const BotDecision d = hands_.Act(view, DecideBotMove(view, tuning));
            SetHeld(d.hold);
            if (d.puff && !config_.puffButton.empty()) PressFirstShown({config_.puffButton});
            if ((session_.frame() - runStart) % 15 == 0) PressFirstShown(config_.whenShown);
        }
        session_.Step();
    }
}

// Writes one JSON line per run and a summary line at the end; `stats` may be null, and the results
// are returned either way. It stops early at the first run that was not played to a proper end.
std::vector<BotRunResult> Bot::Play(int runs, std::ostream* stats, std::ostream& log) {
    std::vector<BotRunResult> results;
    for (int i = 0; i < runs; ++i) {
        if (i > 0) {
            // The next run begins when the run manager is made anew (the scene reloads).
            ObjRef old(session_.engine().FindPath(config_.runManagerPath));
            bool restarted = false;
            // Allows 60 seconds of game time, 3000 steps at a dt of 0.02, and presses a restart
            // button every 30 steps. Success is judged by the old run manager vanishing, not by
            // the click.
            for (int f = 0; f < static_cast<int>(60.0 / session_.dt()) && !session_.budgetExhausted(); ++f) {
                if (f % 30 == 0) PressFirstShown(config_.restartButtons);
                session_.Step();
                if (!old) {
                    restarted = true;
                    break;
                }
            }
            if (!restarted) {
                // The failed restart gets a result of its own for the summary's counts, though no
                // line of its own in `stats`.
                BotRunResult r;
                r.run = i + 1;
                r.ended = session_.budgetExhausted() ? RunEnd::FrameLimit : RunEnd::RestartFailed;
                if (config_.restartButtons.empty()) r.missing.push_back("restartButtons (none in bot.json)");
                results.push_back(r);
                log << "bot: the game did not restart after run " << i << std::endl;
                break;
            }
        }
        BotRunResult r = PlayRun(i, log);
        results.push_back(r);
        if (stats) *stats << r.ToJson().dump() << '\n';
        if (!RunEndIsPlayed(r.ended)) break;
    }

    Json summary{{"runs", results.size()},
                 {"digest", StateDigest(session_.engine())},
                 {"frames", session_.frame()},
                 {"player", config_.modelName}};
    Json ended = Json::object();
    std::map<std::string, std::pair<double, int>> sums;
    std::map<std::string, double> maxima;
    double seconds = 0;
    for (const auto& r : results) {
        ended[RunEndText(r.ended)] = ended.value(RunEndText(r.ended), 0) + 1;
        seconds += r.seconds;
        for (auto it = r.values.begin(); it != r.values.end(); ++it) {
            // Missing or textual statistics are left out of both total and count, so they do not
            // pull the mean down: 10, 20 and a missing value give a mean of 15 and a maximum of
            // 20.
            if (!it.value().is_number()) continue;
            double x = it.value().get<double>();
            sums[it.key()].first += x;
            sums[it.key()].second += 1;
            maxima[it.key()] = maxima.count(it.key()) ? std::max(maxima[it.key()], x) : x;
        }
    }
    summary["ended"] = ended;
    summary["time"] = seconds;
    // The spread of the engine's counts at the same moment of every run: equal ends mean no leak.
    auto spread = [&](auto count) {
        // Plain numbers first: clang 14 leaks the array when the range is kept as JSON in here
        // (the sanitizer suite shows it).
        bool any = false;
        double lo = 0, hi = 0;
        for (const auto& r : results) {
            // A run that never started has no counts from its start, and including it would
            // distort the lowest value.
            if (r.frames == 0) continue;
            const double n = static_cast<double>(count(r));
            lo = any ? std::min(lo, n) : n;
            hi = any ? std::max(hi, n) : n;
            any = true;
        }
        return any ? Json::array({lo, hi}) : Json::array();
    };
    summary["liveObjects"] = {{"start", spread([](const BotRunResult& r) { return r.liveObjectsAtStart; })},
                              {"end", spread([](const BotRunResult& r) { return r.liveObjectsAtEnd; })}};
    summary["routines"] = {{"start", spread([](const BotRunResult& r) { return r.routinesAtStart; })},
                           {"end", spread([](const BotRunResult& r) { return r.routinesAtEnd; })}};
    for (const auto& [k, s] : sums) {
        // The count is at least 1, since an entry is made only when a number is added to it.
        summary["mean"][k] = s.first / s.second;
        summary["max"][k] = maxima[k];
    }
    if (stats) *stats << Json{{"summary", summary}}.dump() << '\n';
    return results;
}

}  // namespace qv
