#pragma once

#include "base/Math.h"
#include "base/RefPtr.h"
#include "base/RefVector.h"
#include "scene/Layer.h"
#include "storage/BattleLink.h"
#include "storage/LevelRecords.h"
#include "ui/Widget.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Action;
class ActionInterval;
class Armature;
class Scene;
class Sprite;
class Ref;
namespace ui {
class Button;
class ImageView;
class LoadingBar;
class Text;
class Widget;
} // namespace ui
} // namespace engine

class Bosses;
class Player;
class PlayerLiaoji;
class SkillButtonBase;

/// The battle: scrolling background, hero, wingmen, enemies, bosses, bullets, pick-ups and the
/// control overlay; plays the current level's waves on a timeline driven by scrolled distance.
/// Coordinates: origin at the screen centre, play field x -540 … 540, y -1108.5 … 1108.5.
class GameLayer : public engine::Layer, public BattleLink {
public:
    static GameLayer* create();
    /// The battle layer registered with the level manager; null outside a battle.
    static GameLayer* running();
    /// Loads the level and the tables, builds background, hero and overlay and prepares wave
    /// 0. Missing pictures, layouts or a missing hero model are logged and left out.
    bool init() override;
    /// 2D projection, the 21 battle notifications, the battle music.
    void onEnter() override;
    /// Unregisters from the level manager, drops every observer, menu music, 3D projection.
    void onExit() override;
    /// Unless paused: collision pass, both background scrolls, one timeline tick.
    void update(float dt) override;

    // What the level manager's pause and dash call.
    void pauseLiveObjects(bool pause) override;
    void shiftBackStrips(float dy) override;
    void announcePause(bool paused) override;

    /// One tick of the timeline, by the level manager's `battlePhase`.
    void LeveLogic(float dt);
    /// Prepares wave `index` of `waves` (kind 1 enemies, kind 2 boss); other kinds are skipped.
    void waveNodePlay(const std::vector<info_LayersNode>& waves, int index);
    /// Spawn the first pending placement once the scrolled distance passes its y.
    void addEnemy(const info_objectsNode& placement);
    void addBoss(const info_objectsNode& placement);
    /// The missile of a placement, once its warning has ended (called by DaodanWarning).
    void configDaodan(const info_objectsNode& placement);
    void addDaodan(const info_objectsNode& placement);
    void bossWarning();
    /// Far strips: scrollStep / 2 points per frame; also advances `distance` by scrollStep.
    void move_background(float dt);
    /// Near strips: scrollStep x 1.5 points per frame.
    void move_background_level01(float dt);
    /// Hero fire timer and per-frame update, and the wingmen's fire timers.
    void schedulePlayer();
    /// Empties the live enemy and boss lists.
    void clearAllVectors();
    /// Builds the movement list from the movement layers, one repeating action per layer.
    void actionNodePlay(const std::vector<info_LayersNode_Action>& layers);
    /// The banking sequence of one path (see MovementActions.h).
    static engine::ActionInterval* createWithVector(const std::vector<double>& banks,
                                                    float duration);

    // Victory (phase 9) and defeat (phase 10).
    void winAction();
    void GameWinEffect();
    void winChongci();
    void GameWin();
    void loseAction();
    void GameLose();
    /// A level that cannot be played (its file missing, broken or without a placement) ends
    /// on the battle's first frame: back to the title, nothing paid.
    void leaveWithoutReward();

    // Notification handlers; the sender is not used.
    void pauseTheLayer(engine::Ref* sender);
    void resumeTheLayer(engine::Ref* sender);
    void resetAgain(engine::Ref* sender);
    void updateHeroBlood(engine::Ref* sender);
    void updateBossoBlood(engine::Ref* sender);
    void updateJinDuBlood(engine::Ref* sender);
    void Items_getEffect_shuijing(engine::Ref* sender);
    void Items_getEffect_CaiLiao(engine::Ref* sender);
    void Items_getEffect_BaoDan(engine::Ref* sender);
    void Items_getEffect_HuDun(engine::Ref* sender);
    void Items_getEffect_ChongCi(engine::Ref* sender);
    void Items_getEffect_YaoXiang(engine::Ref* sender);
    void Items_getEffect_JiHuo_max(engine::Ref* sender);
    void Items_getEffect_JiHuo(engine::Ref* sender);
    void Items_cost_JiHuo_max(engine::Ref* sender);
    void Items_cost_JiHuo(engine::Ref* sender);
    void Items_cost_BaoDan(engine::Ref* sender);
    void Items_cost_HuDun(engine::Ref* sender);
    void Items_cost_ChongCi(engine::Ref* sender);
    void Items_cost_YaoXiang(engine::Ref* sender);
    void Items_cost_ZhanSheng(engine::Ref* sender);

    /// "Button_pause", on touch end: nothing while paused or while a pause window is up, else
    /// the pause window.
    void Button_pause_Callback();

    // The plain overlay buttons at the six skill anchors; they act on touch end only. They take
    // no touches: only a shown skill button acts at its place.
    void Button_skill_huoliquankai_Callback(engine::Ref* sender,
                                            engine::ui::Widget::TouchEventType type);
    void Button_skill_daodan_Callback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void Button_skill_hujia_Callback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void Button_skill_chongci_Callback(engine::Ref* sender,
                                       engine::ui::Widget::TouchEventType type);
    void Button_skill_yaoxiang_Callback(engine::Ref* sender,
                                        engine::ui::Widget::TouchEventType type);
    void Button_skill_leitingzhansheng_Callback(engine::Ref* sender,
                                                engine::ui::Widget::TouchEventType type);

    /// The skill buttons in creation order: 0 fire power, 1 bomb, 2 shield, 3 dash, 4 medicine,
    /// 5 transformation; null outside 0 … 5 or when the overlay is missing.
    SkillButtonBase* getSkillButton(int i) const;
    /// Shows skill button `i` (the guide reveals them one by one); only then does its place
    /// take touches.
    void showSkillButton(int i);

    /// Names of the 21 notifications the battle layer observes, in subscription order.
    static const std::vector<const char*>& observedNotifications();

    Player* getPlayer() const { return _player; }
    Bosses* getBoss() const { return _boss.get(); }
    PlayerLiaoji* getWingman(int i) const { return i >= 0 && i < 3 ? _wingmen[i] : nullptr; }
    engine::ui::Widget* getControlLayout() const { return _controlLayout; }
    /// Where banners and warnings go (start banner, mission complete, hit flash, missile and
    /// boss warnings): over the whole field, facing the viewer like the overlay, so its
    /// coordinates are the screen's. Its z-order in the battle layer is battle_z::kBanner.
    engine::Node* getBannerLayer() const { return _bannerLayer; }
    /// Distance scrolled since the current wave began, in points.
    int getDistance() const { return _distance; }
    int getWaveIndex() const { return _waveIndex; }
    const std::deque<info_objectsNode>& getPendingPlacements() const { return _pendingPlacements; }
    /// The far (back) and near (middle) strips, 0 or 1; null when the picture was missing.
    engine::Sprite* getBackStrip(int i) const { return _backStrips[i & 1]; }
    engine::Sprite* getMiddleStrip(int i) const { return _middleStrips[i & 1]; }

    int get_points_shuijing() const { return points_shuijing; }
    void set_points_shuijing(int v) { points_shuijing = v; }
    int get_points_cailiao() const { return points_cailiao; }
    void set_points_cailiao(int v) { points_cailiao = v; }
    int get_points_baodan() const { return points_baodan; }
    void set_points_baodan(int v) { points_baodan = v; }
    int get_points_hudun() const { return points_hudun; }
    void set_points_hudun(int v) { points_hudun = v; }
    int get_points_chongci() const { return points_chongci; }
    void set_points_chongci(int v) { points_chongci = v; }
    int get_points_yaoxiang() const { return points_yaoxiang; }
    void set_points_yaoxiang(int v) { points_yaoxiang = v; }
    int get_points_jihuo_max() const { return points_jihuo_max; }
    void set_points_jihuo_max(int v) { points_jihuo_max = v; }

    // Skill timings in seconds: cool-downs and aura lengths of the skill buttons; huDunTime is
    // also the revive shield, chongCiTime the victory dash.
    float jiHuoMaxTime = 5;
    float baoDanTime = 5;
    float huDunTime = 10;
    float chongCiTime = 8;
    float yaoXiangTime = 10;

protected:
    GameLayer() = default;
    ~GameLayer() override;
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);

private:
    /// Takes this battle and its hero back from the level manager (when they are still the
    /// registered ones).
    void forgetRegistration();
    /// The current level's file name ("wav01.json", "zhixianwav02.json"), for log lines.
    static std::string levelFileName();
    /// Some enemy or boss wave of `waves` holds a placement.
    static bool hasPlacements(const std::vector<info_LayersNode>& waves);
    /// Replaces the battle's scene with the screen `screen` (a scenes:: name) through the
    /// scene fade.
    void leaveFor(const char* screen);
    void loadParticles();
    void addBackground();
    void addHero();
    void addWingmen();
    void addOverlay();
    void addStartBanner();
    void showCounters();
    /// Shows `value` on the counter label `label` (may be null).
    static void showCounter(engine::ui::Text* label, int value);
    /// Spawns the ordinary enemy of `placement`; false (logged) when it cannot be made.
    bool spawnOrdinary(const info_objectsNode& placement);
    bool spawnBoss(const info_objectsNode& placement);
    /// A wave's tick: the first pending placement once due, else the next wave once the
    /// wave's enemies (or bosses) are gone.
    void playWave(bool bossWave);
    /// A placement that has come due: the missile, an ordinary enemy or, in a boss wave from
    /// id 50, a boss; skipped (logged) when it cannot be built.
    void spawnPlacement(const info_objectsNode& placement, bool bossWave);
    /// A placement that cannot be built still counts as passed, so the bar and the wave end.
    void skipPlacement(const info_objectsNode& placement, const char* why);
    /// The hero's fly-in: from `from`, wait 0.75 s, 1.7 s up to (0, -100) with a spin, then
    /// `schedulePlayer`, then `then` (may be empty).
    void flyHeroIn(const engine::Vec2& from, std::function<void()> then);
    /// Wraps the far or near pair around once a strip has left the bottom edge.
    static void wrapStrips(engine::Sprite* strips[2]);

    // Seams the skills and wingmen work fills in.
    void addSkillButtons();
    void addEngineTrail();
    /// The first-play guide (stage 1): after the hero flies in, step 1 (flying and firing);
    /// at any other stage the first five skill buttons at once.
    void newUserlevel_01_Guidy_01();
    /// Steps 2 … 5, due as waves begin: each shows the skill buttons it teaches and points at
    /// one: fire power, shield, bomb, dash (the repair kit comes with it). Steps that fall due
    /// while the battle is paused (a step still open, a revive window) wait in turn until it
    /// runs again; the battle's end cancels those still due.
    void queueGuideStep(int step);
    void openDueGuideStep();
    void openFirstBattleStep(int step);
    void cancelGuideSteps();
    static std::string guideStepKey(int step);
    static constexpr const char* kGuideQueueKey = "guideStepsDue";
    static constexpr float kGuideSquare = 155; // the side of a skill step's highlight
    void addReviveShield();
    void addVictoryDash();
    /// Where the hero's auras and trail go: the pools' enemy layer (this layer in a battle).
    engine::Node* auraLayer();
    void showSuccessBanner();
    void openPauseWindow();
    /// The first five skill buttons, shown when the hero has flown in (outside the first-play
    /// guide, which reveals them one by one).
    void revealSkillButtons();
    /// Hero 5's robot body, when the hero has one: the transformation starts on it.
    void startHeroTransformation();
    /// Darkens the face of each item skill button whose counter is at 0 (every frame, before
    /// anything is drawn); the transformation needs no item.
    void showSkillStock();

    engine::ui::Widget* _controlLayout = nullptr; // a child
    engine::Node* _bannerLayer = nullptr;         // a child
    Player* _player = nullptr;                    // a child; null when it could not be made
    engine::RefPtr<Bosses> _boss;                 // the most recent boss, or null
    PlayerLiaoji* _wingmen[3] = {nullptr, nullptr, nullptr};
    engine::Sprite* _backStrips[2] = {nullptr, nullptr};   // children
    engine::Sprite* _middleStrips[2] = {nullptr, nullptr}; // children
    bool _unplayable = false; // the level has nothing to fly: leave on the first frame
    int _placementsFlown = 0; // enemies, bosses and missiles that came in
    int _distance = 0;
    int _waveBaseDistance = 0;
    int _waveIndex = 0;
    std::deque<info_objectsNode> _pendingPlacements;
    engine::RefVector<engine::Action> _actions;
    engine::RefVector<engine::ui::Button> _skillButtons;
    std::vector<int> _guideStepsDue;  // first-battle guide steps waiting for the battle to run
    SkillButtonBase* _skills[6] = {}; // children of the overlay, or null
    engine::ui::Button* _skillAnchors[6] = {}; // the plain buttons under them, or null
    engine::ui::LoadingBar* _progressBar = nullptr;
    engine::ui::ImageView* _progressMarker = nullptr;
    engine::ui::LoadingBar* _heroBar = nullptr;
    engine::ui::ImageView* _bossBadge = nullptr;
    engine::ui::LoadingBar* _bossBar = nullptr;
    engine::ui::Button* _pauseButton = nullptr;
    engine::RefPtr<engine::Layer> _pauseWindow; // the last pause window opened, or null
    engine::Armature* _readyGo = nullptr;

    int points_shuijing = 0;
    int points_cailiao = 0;
    int points_baodan = 0;
    int points_hudun = 0;
    int points_chongci = 0;
    int points_yaoxiang = 0;
    int points_jihuo_max = 0;
    engine::ui::Text* _labelShuijing = nullptr;
    engine::ui::Text* _labelCaiLiao = nullptr;
    engine::ui::Text* _labelBaoDan = nullptr;
    engine::ui::Text* _labelHuDun = nullptr;
    engine::ui::Text* _labelChongCi = nullptr;
    engine::ui::Text* _labelYaoXiang = nullptr;
    engine::ui::Text* _labelJiHuoMax = nullptr;
};
