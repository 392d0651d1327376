#pragma once

#include <string>
#include <vector>

// Records of the tables and level files. Every field is a text: the file's string, or a number
// of the file turned into text with 6 significant digits. Consumers convert where they need.

/// One row of "wavhero.json": a plane at level k is row k - 1.
struct hero_properties {
    std::string HP;
    std::string Attack;
    std::string ShanBi;    // evasion, percent
    std::string JianShang; // damage reduction, percent
};

/// One medal grade of "hero_add_a.json" … "hero_add_d.json": grade k is row k - 1.
struct hero_xunzhang {
    std::string Cost;
    std::string Property;
};

/// A point of a movement path.
struct info_Node_Action {
    std::string x;
    std::string y;
};

/// One layer of "action.json": its name (the duration in seconds) and a list holding exactly
/// one element, the layer's paths in file order.
struct info_LayersNode_Action {
    std::string name;
    std::vector<std::vector<std::vector<info_Node_Action>>> objects;
};

/// A point of a bullet pattern.
struct info_bulletNode {
    std::string x;
    std::string y;
};

/// One layer of "bullettype.json": its name (the duration T in seconds) and its points,
/// farthest from the origin first.
struct info_bulletLayersNode {
    std::string name;
    std::vector<info_bulletNode> objects;
};

/// The eight properties of one placement, in file-format order.
struct info_propertiesNode {
    std::string enemyID;
    std::string enemyColor;
    std::string AIAction;
    std::string BulletAction;
    std::string Health;
    std::string Attack;
    std::string ItemsGrade;
    std::string distance;
};

/// One placement of a wave.
struct info_objectsNode {
    std::string enemyID; // 99: a missile, not counted as an enemy
    std::string enemyColor;
    std::string AIAction;     // movement layer, 1-based
    std::string BulletAction; // bullet pattern: 1-based for enemies, 0-based for bosses
    std::string Health;
    std::string Attack;
    std::string ItemsGrade; // drop code 0 … 8
    std::string distance;   // the bullet picture of the spawned aircraft
    std::string x;          // 0 … 128 across the screen
    std::string y;          // trigger distance; the sort key
};

/// One layer of a level: a wave (its name the wave kind) or a file layer (`file` set).
struct info_LayersNode {
    std::string name;
    std::string file;
    std::vector<info_objectsNode> objects;
};

/// One plane's summary for the hangar, read from the profile by memBinding_hero_UIconfig().
struct hero_UIconfig {
    int level = 0;     // plane level
    int starGrade = 0; // star grade
    int owned = 0;     // 1 when the plane is owned
    int medal_a = 0;   // medal grades of tracks a to d
    int medal_b = 0;
    int medal_c = 0;
    int medal_d = 0;
};
