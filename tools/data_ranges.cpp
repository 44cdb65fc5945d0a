// Prints docs/data-ranges.md from the field tables: every component field and every side-file
// field that declares a range (qv::InRange, qv::AtLeast). The data-ranges test compares its output
// with the committed page, so the page cannot fall behind the code:
//   build/dev/tools/data_ranges > docs/data-ranges.md
#include <iostream>
#include <string>
#include <vector>

#include "app/Bot.h"
#include "app/Registration.h"
#include "platform/audio/Sequencer.h"
#include "platform/core/DataBounds.h"
#include "platform/core/Engine.h"
#include "platform/desktop/DesktopHostConfig.h"
#include "player/CardManager.h"

namespace {

// A field the type has from its base with the same range is listed with the base only.
bool FromBase(const qv::TypeInfo& type, const qv::FieldInfo& field) {
    // The walk starts at the direct base, so the type never matches itself. Both bounds must be
    // equal: if a base allows 0 to 10 and the type 0 to 5, that base does not match and the walk
    // goes on to the next one up.
    for (const qv::TypeInfo* base = type.base; base; base = base->base)
        if (const qv::FieldInfo* f = base->FindField(field.name))
            if (f->range.min == field.range.min && f->range.max == field.range.max) return true;
    // Reached for a field new in this type, for one whose range differs from every base's, and for
    // a type with no base; each gets its own row.
    return false;
}

// Pairs a label for the page with the field table it describes.
struct SideRecord {
    std::string where;  // the file and the place in it
    // Borrowed, and dereferenced without a null check: it must point at a table that outlives the
    // printing.
    const std::vector<qv::RecordField>* fields;
};

}  // namespace

// Takes no arguments and opens no files itself: the page is built from compiled-in declarations,
// so rebuild the tool after changing a range, then regenerate the page.
int main() {
    // Must come before the registry is walked below, since only types registered by then can get
    // rows.
    qv::RegisterAllTypes();
    // The sample message is fixed text. Its 0.01 to 100000 does not follow the declaration of
    // coinDropTime and has to be edited by hand.
    std::cout
        << "# Value ranges of the game data\n"
           "\n"
           "Made by `tools/data_ranges` from the field declarations (`qv::InRange`, `qv::AtLeast` next to\n"
           "each field); a test fails when this page differs from what the code declares. The loader\n"
           "refuses data outside these ranges at start, naming the file, the object, the field and the\n"
           "range (for example `templates/SpawnerRig.json: object \"SpawnerRig\": Spawner.coinDropTime: out\n"
           "of range: 0 (coinDropTime allows 0.01 to 100000)`). The driver's `set` refuses them the same\n"
           "way, and the side files read through the field tables (`bot.json`, `ads.json`, "
           "`desktop_host.json`, the music of `sounds.json`) give the same "
           "message.\n"
           "\n"
           "## Components (scenes and templates)\n"
           "\n"
           "| Field | Range |\n"
           "|---|---|\n";
    // Rows follow the registry's order, then each type's field order. A field the loader cannot
    // set is left out even if it has a range.
    for (const auto& [name, type] : qv::TypeRegistry::All())
        for (const qv::FieldInfo& f : type->fields)
            if (f.loadable && f.range.active() && !FromBase(*type, f))
                std::cout << "| `" << name << '.' << f.name << "` | " << qv::RangeText(f.range) << " |\n";

    // Nothing finds side records automatically: a new one needs an entry here. Nested records such
    // as a track or a kit are listed separately because the loop below does not descend into them.
    const std::vector<SideRecord> records = {
        {"`CardManager.cardProperty[]` (the card table)", &qv::RecordFields<qv::CardManager::CardProperty>()},
        {"`bot.json`", &qv::RecordFields<qv::BotConfig>()},
        {"`bot.json` player models", &qv::RecordFields<qv::PlayerModel>()},
        {"`bot.json` career policy", &qv::RecordFields<qv::CareerPolicy>()},
        {"`desktop_host.json`", &qv::RecordFields<qv::DesktopHostConfig>()},
        {"`desktop_host.json` fill rule", &qv::RecordFields<qv::DesktopHostConfig::Fill>()},
        {"`sounds.json` music", &qv::RecordFields<qv::Song>()},
        {"`sounds.json` music, a track", &qv::Song::TrackFields()},
        {"`sounds.json` music, a track's instrument", &qv::RecordFields<qv::Instrument>()},
        {"`sounds.json` music, a drum track's kit", &qv::RecordFields<qv::Song::Kit>()},
    };
    std::cout << "\n"
                 "## Records and side files\n"
                 "\n"
                 "| Where | Field | Range |\n"
                 "|---|---|---|\n";
    // No base check here, unlike the components. A record without ranged fields simply adds no
    // rows.
    for (const SideRecord& r : records)
        for (const qv::RecordField& f : *r.fields)
            if (f.range.active())
                std::cout << "| " << r.where << " | `" << f.name << "` | " << qv::RangeText(f.range)
                          << " |\n";

    // The limits are printed from the constants, so changing one changes the page too.
    std::cout << "\n"
                 "## Counts\n"
                 "\n"
                 "| What | At most |\n"
                 "|---|---|\n"
                 "| components of one object | "
              << qv::kMostComponents
              << " |\n"
                 "| children of one object, objects of one scene | "
              << qv::kMostChildren
              << " |\n"
                 "| entries of one array in a field | "
              << qv::kMostArrayEntries
              << " |\n"
                 "| objects one file builds, template copies included | "
              << qv::kMostObjectsBuilt
              << " |\n"
                 "| levels of objects (children and template copies together) | "
              << qv::kMaxObjectDepth << " |\n";
    // These rules are plain prose, not derived from any table, so a change in the loader's checks
    // must be carried over by hand.
    std::cout
        << "\n"
           "Beyond these, every whole-number field refuses values its type cannot hold (no wrapping), every\n"
           "float field refuses numbers beyond the float range, and a template that contains itself,\n"
           "directly or through others, is refused with the chain of templates. Two children of one object\n"
           "may not share a name (a path could not tell them apart), an `Animator.defaultClip` must name\n"
           "one of its clips, and a template whose components were emptied (with no children), or one\n"
           "holding nothing at all, is refused.\n";
    return 0;
}
