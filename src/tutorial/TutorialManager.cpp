/*
 * Leads a new player through steps 0 to 8 by showing and hiding the panels in tutorialList. The
 * profile's tutorial[0] and tutorial[1] decide at scene start whether the first run, the second
 * visit or nothing is shown. In the first run, the buttons close a step and schedule the next by
 * method name through Invoke, and steps 1 to 3 stop time while they are open. Steps 4 and 5 belong
 * to the box cards, and steps 6 to 8 finish by setting tutorial[1].
 */
#include "tutorial/TutorialManager.h"

#include "persistence/DataManager.h"
#include "persistence/SaveAndLoad.h"
#include "platform/ui/Button.h"
#include "presentation/LanguageText.h"
#include "presentation/ScreenHelpers.h"
#include "presentation/SoundManager.h"
#include "shop/BoxcardManager.h"
#include "shop/ShopManager.h"

namespace qv {

QV_DEFINE_FIELDS(TutorialManager::TutorialList);

QV_DEFINE_FIELDS(TutorialManager);

// Goes true when a first run starts and false when step 3 is shown. Being static, it outlives the
// scene's component.
bool TutorialManager::puffTutorial = false;

// ---- scene start -------------------------------------------------------------------------------
void TutorialManager::Start() {
    // With no profile both flags count as not done, so the first run is shown.
    const DataManager* p = DataManager::Instance();
    const bool firstRunDone = p && p->tutorial[0];
    const bool boxTutorialDone = p && p->tutorial[1];
    // Fills the texts before ShowStep below makes a panel visible.
    if (!firstRunDone || !boxTutorialDone) SetTutorialText();
    if (!firstRunDone) {
        puffTutorial = true;
        ShowStep(0, true);
    } else {
        // The flag is static: a first run that ended before step 3 would otherwise leave the puff
        // button dead for the rest of the session.
        puffTutorial = false;
        if (!boxTutorialDone) ShowStep(6, true);
    }
}

std::string TutorialManager::Page(int step, int page, int languageNum) const {
    const TutorialList* t = At(tutorialList, step);
    if (!t) return {};
    // Ordered by language number with English at 0, which also serves any number outside 1 to 3. A
    // missing step or page gives an empty string.
    const std::vector<std::string>* pages[] = {&t->engExplanation, &t->korExplanation, &t->romExplanation,
                                               &t->chsExplanation};
    const int lang = languageNum >= 1 && languageNum <= 3 ? languageNum : 0;
    const std::string* s = At(*pages[lang], page);
    return s ? *s : std::string();
}

void TutorialManager::SetTutorialText() {
    const int lang = Lang();
    const ShopManager* shop = shopManager.get();
    // Uses the shop's arialFont when it is set and kChineseFont otherwise. Only language 3 changes
    // the font; the others keep what the widget has.
    const FontRef chinese = shop && !shop->arialFont.empty() ? shop->arialFont : FontRef(kChineseFont);
    auto set = [&](Text* text, std::string value) {
        if (!text) return;
        if (lang == 3) text->font = chinese;
        text->text = std::move(value);
    };
    // Writes page 0 of each step; ShowPage puts in later pages when the player reaches them.
    for (int i = 0; i < static_cast<int>(tutorialList.size()); ++i)
        set(tutorialList[static_cast<std::size_t>(i)].explanationText.get(), Page(i, 0, lang));
    // The first box card shows the name of hat 0, taken from the shop's own table.
    if (const ShopManager::HatProperty* hat = shop ? At(shop->normalHatPro, 0) : nullptr) {
        const std::string* names[] = {&hat->engName, &hat->korName, &hat->romName, &hat->chsName};
        set(boxcard0Text.get(), *names[lang]);
    }
    // The gold sack of the first box, named as its shop row names it (row 11).
    if (shop && !shop->UpgradeName(11, lang).empty()) {
        set(boxcard1Text.get(), shop->UpgradeName(11, lang));
    } else if (const BoxcardManager* b = boxcardManager.get()) {
        // Used only when the shop is absent or has no name for row 11; entry 1 of these lists then
        // supplies the text.
        const std::vector<std::string>* names[] = {&b->consumableItemEngName, &b->consumableItemKorName,
                                                   &b->consumableItemRomName, &b->consumableItemChsName};
        if (const std::string* name = At(*names[lang], 1)) set(boxcard1Text.get(), *name);
    }
}

// ---- showing steps -----------------------------------------------------------------------------
void TutorialManager::ShowStep(int step, bool on) {
    if (const TutorialList* t = At(tutorialList, step))
        if (GameObject* g = t->tutorialGB.get()) g->SetActive(on);
}

void TutorialManager::ShowPage(int step, int page) {
    const TutorialList* t = At(tutorialList, step);
    if (!t) return;
    const int lang = Lang();
    if (lang == 3) {
        const ShopManager* shop = shopManager.get();
        if (Text* text = t->explanationText.get())
            text->font = shop && !shop->arialFont.empty() ? shop->arialFont : FontRef(kChineseFont);
    }
    SetUiText(t->explanationText, Page(step, page, lang));
}

// Stops time and opens the step. ResumeAndHide is its counterpart, so each step opened here has to
// be closed there or time stays stopped.
void TutorialManager::PauseAndShow(int step) {
    if (SaveAndLoad* sl = SaveAndLoad::Instance()) sl->TimeScaleStopController();
    ShowStep(step, true);
}

void TutorialManager::ResumeAndHide(int step) {
    if (SaveAndLoad* sl = SaveAndLoad::Instance()) sl->TimeScaleRestoreController();
    ShowStep(step, false);
}

// ---- the first run -----------------------------------------------------------------------------
void TutorialManager::TutorialButton_0() {
    Click();
    ShowPage(0, 1);
    // Page 1 brings the start button with it, and that button is what closes step 0.
    if (GameObject* start = tutorialStartButton.get()) start->SetActive(true);
    // Further taps on the panel do nothing.
    if (const TutorialList* t = At(tutorialList, 0))
        if (GameObject* g = t->tutorialGB.get())
            if (Button* b = g->GetComponent<Button>()) b->interactable = false;
}

// The same button also starts the run (bound beside it in the scene).
void TutorialManager::TutorialStartButton_0() {
    ShowStep(0, false);
    // Invoke finds the method by its name as text, so renaming Tutorial_1 means changing this
    // string too. The same holds for the other Invoke calls.
    Invoke("Tutorial_1", 3);
}

void TutorialManager::Tutorial_1() { PauseAndShow(1); }

void TutorialManager::Tutorial_2() { PauseAndShow(2); }

void TutorialManager::Tutorial_3() {
    // Cleared before the panel opens, so the puff button already works when step 3 is shown.
    puffTutorial = false;
    PauseAndShow(3);
}

void TutorialManager::TutorialButton_1() {
    Click();
    ResumeAndHide(1);
    Invoke("Tutorial_2", 3);
}

void TutorialManager::TutorialButton_2() {
    Click();
    ResumeAndHide(2);
    Invoke("Tutorial_3", 3);
}

void TutorialManager::TutorialButton_3() {
    ResumeAndHide(3);
    Invoke("SpawnBox", 2);
}

// Does nothing when no box is set. Without a spawn point, the box appears at this component's own
// position.
void TutorialManager::SpawnBox() {
    if (box.empty()) return;
    const GameObject* at = spawnPos.get();
    engine().Instantiate(box.name, at ? at->transform.position() : transform().position());
}

// ---- the first box -----------------------------------------------------------------------------
void TutorialManager::Tutorial_4_Boxcard0() { ShowStep(4, true); }

void TutorialManager::Tutorial_5_Boxcard1() { ShowStep(5, true); }

void TutorialManager::Tutorial_4_Boxcard0_ButtonClick() {
    Click();
    ShowStep(4, false);
}

void TutorialManager::Tutorial_5_Boxcard1_ButtonClick() {
    Click();
    ShowStep(5, false);
}

// ---- the second visit --------------------------------------------------------------------------
void TutorialManager::TutorialButton_6() {
    ShowStep(6, false);
    ShowStep(7, true);
}

// The first tap turns to page 1 and the second moves on to step 8. The counter stops at 2, so
// further taps do nothing.
void TutorialManager::TutorialButton_7() {
    if (tutorial7ClickNumber_ == 0) {
        Click();
        ShowPage(7, 1);
    } else if (tutorial7ClickNumber_ == 1) {
        Click();
        ShowStep(7, false);
        ShowStep(8, true);
    }
    if (tutorial7ClickNumber_ < 2) ++tutorial7ClickNumber_;
}

void TutorialManager::TutorialButton_8() {
    ShowStep(8, false);
    // Marks the second visit as done, so Start no longer opens step 6 for this profile.
    if (DataManager* p = DataManager::Instance()) p->tutorial[1] = true;
}

}  // namespace qv
