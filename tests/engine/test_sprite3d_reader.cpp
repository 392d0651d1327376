/*
 * Feeds model documents to the reader, both directly and through Sprite3D::create() and
 * Animation3D::create(), and checks what comes out: null and a log line for broken ones, defaults
 * for parts left out, and the right clip for a name. doc() wraps members in a version 1 object and
 * kMesh supplies a valid triangle, so a broken case can concentrate on one fault. LogCapture
 * objects are created ahead of the calls whose lines are checked. The last test reads a real model
 * from the test assets through an added search path.
 */
#include "Sprite3DFixture.h"

#include "support/LogCapture.h"

#include "core/FileUtils.h"
#include "scene/Animation3D.h"
#include "scene/ModelReader.h"
#include "scene/Sprite3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using engine::Animation3D;
using engine::ModelData;
using engine::ModelReader;
using engine::Sprite3D;

namespace {

// One triangle: the smallest model that is valid, and the base the broken cases bend.
const std::string kMesh = R"({"name":"m","positions":[0,0,0, 1,0,0, 0,1,0],"indices":[0,1,2]})";

// The members go in as raw text, so a case can put in malformed values. Cases about the version
// itself cannot use this and spell out the whole object.
std::string doc(const std::string& members) {
    return "{\"version\":1," + members + "}";
}

struct BrokenCase {
    const char* label;
    // A std::string because many cases are joined together at run time; the label and the reason
    // point to literals.
    std::string text;
    const char* reason; // part of the log line
};

// The brackets balance, so depth is the document's one fault. jsoncpp gives up on nesting past its
// stack limit by throwing, and the reader has to turn that into a null result and a log line.
std::string deepNesting() {
    std::string text = "{\"version\":1,\"meshes\":";
    text += std::string(5000, '[') + std::string(5000, ']') + "}";
    return text;
}

// Nine position numbers make three vertices, so valid indices run from 0 to 2. The message for a
// bad index gives its place in the list and not its value: [0,1,3] reports index 2, and [0,-1,2]
// reports index 1. In the same way, "1 normals for 3 vertices" counts groups, since three numbers
// make one normal.
std::vector<BrokenCase> brokenCases() {
    // The large numbers near the end are valid JSON that would turn into something acceptable or
    // useless if narrowed without a check. 4294967297 is 2^32 + 1 and would become version 1 in 32
    // bits; 4294967296 would become vertex 0; 1e39 is above the largest float, about 3.4e38, so as
    // a duration it would be infinite.
    return {
        {"empty", "", "empty or unreadable"},
        {"not json", "{\"version\":1,", "not JSON"},
        {"nested too deep", deepNesting(), "not JSON"},
        {"root is an array", "[]", "not a JSON object"},
        {"no version", "{\"meshes\":[" + kMesh + "]}", "\"version\" must be 1"},
        {"future version", "{\"version\":2,\"meshes\":[" + kMesh + "]}", "\"version\" must be 1"},
        {"no meshes", doc("\"nodes\":[{\"name\":\"a\"}]"), "\"meshes\" must be a non-empty"},
        {"empty meshes", doc("\"meshes\":[]"), "\"meshes\" must be a non-empty"},
        {"mesh not an object", doc("\"meshes\":[3]"), "mesh 0 is not an object"},
        {"positions not in threes", doc(R"("meshes":[{"positions":[0,0,0,1],"indices":[0,0,0]}])"),
         "groups of 3"},
        {"position not a number",
         doc(R"("meshes":[{"positions":[0,0,"x",1,0,0,0,1,0],"indices":[0,1,2]}])"),
         "not a number"},
        {"no vertices", doc(R"("meshes":[{"positions":[],"indices":[0,1,2]}])"), "no vertices"},
        {"index out of range",
         doc(R"("meshes":[{"positions":[0,0,0,1,0,0,0,1,0],"indices":[0,1,3]}])"),
         "index 2 is not a vertex number"},
        {"negative index",
         doc(R"("meshes":[{"positions":[0,0,0,1,0,0,0,1,0],"indices":[0,-1,2]}])"),
         "index 1 is not a vertex number"},
        {"fractional index",
         doc(R"("meshes":[{"positions":[0,0,0,1,0,0,0,1,0],"indices":[0,1.5,2]}])"),
         "index 1 is not a vertex number"},
        {"half a triangle", doc(R"("meshes":[{"positions":[0,0,0,1,0,0,0,1,0],"indices":[0,1]}])"),
         "whole triangles"},
        {"normals short",
         doc(R"("meshes":[{"positions":[0,0,0,1,0,0,0,1,0],"normals":[0,0,1],"indices":[0,1,2]}])"),
         "1 normals for 3 vertices"},
        {"uvs short",
         doc(R"("meshes":[{"positions":[0,0,0,1,0,0,0,1,0],"uvs":[0,0,1,1],"indices":[0,1,2]}])"),
         "2 uvs for 3 vertices"},
        {"texture not a string",
         doc(R"("meshes":[{"texture":7,"positions":[0,0,0,1,0,0,0,1,0],"indices":[0,1,2]}])"),
         "\"texture\" is not a string"},
        {"mesh on unknown node",
         doc(R"("meshes":[{"node":"wing","positions":[0,0,0,1,0,0,0,1,0],"indices":[0,1,2]}])"),
         "unknown node \"wing\""},
        {"parent after child",
         doc(R"("nodes":[{"name":"a","parent":"b"},{"name":"b"}],"meshes":[)" + kMesh + "]"),
         "no earlier parent \"b\""},
        {"node name twice", doc(R"("nodes":[{"name":"a"},{"name":"a"}],"meshes":[)" + kMesh + "]"),
         "repeats the name \"a\""},
        {"translation of two numbers",
         doc(R"("nodes":[{"name":"a","translation":[1,2]}],"meshes":[)" + kMesh + "]"),
         "\"translation\" must be an array of three numbers"},
        {"animations not an array", doc("\"meshes\":[" + kMesh + "],\"animations\":{}"),
         "\"animations\" must be an array"},
        {"zero duration",
         doc("\"meshes\":[" + kMesh + R"(],"animations":[{"duration":0,"tracks":[]}])"),
         "\"duration\" must be a positive"},
        {"no tracks", doc("\"meshes\":[" + kMesh + R"(],"animations":[{"duration":1}])"),
         "\"tracks\" must be an array"},
        {"track on unknown node",
         doc("\"meshes\":[" + kMesh +
             R"(],"animations":[{"duration":1,"tracks":[{"node":"x","rotation":[[0,0,0,0]]}]}])"),
         "unknown node \"x\""},
        {"keys out of order",
         doc("\"meshes\":[" + kMesh +
             R"(],"animations":[{"duration":1,"tracks":[{"rotation":[[0.5,0,0,0],[0.2,0,0,0]]}]}])"),
         "not in time order"},
        {"key after the end",
         doc("\"meshes\":[" + kMesh +
             R"(],"animations":[{"duration":1,"tracks":[{"scale":[[2,1,1,1]]}]}])"),
         "outside the clip"},
        {"key of three numbers",
         doc("\"meshes\":[" + kMesh +
             R"(],"animations":[{"duration":1,"tracks":[{"translation":[[0,1,2]]}]}])"),
         "[time, x, y, z]"},
        // Whole numbers past int and int64, which jsoncpp's as*() throw on.
        {"version past int", "{\"version\":4294967297,\"meshes\":[" + kMesh + "]}",
         "\"version\" must be 1"},
        {"version past int64", "{\"version\":18446744073709551615,\"meshes\":[" + kMesh + "]}",
         "\"version\" must be 1"},
        {"version as text", "{\"version\":\"1\",\"meshes\":[" + kMesh + "]}",
         "\"version\" must be 1"},
        {"index past int64",
         doc(R"("meshes":[{"positions":[0,0,0,1,0,0,0,1,0],"indices":[0,1,9223372036854775808]}])"),
         "index 2 is not a vertex number"},
        {"index past uint64",
         doc(R"("meshes":[{"positions":[0,0,0,1,0,0,0,1,0],"indices":[0,1,1e20]}])"),
         "index 2 is not a vertex number"},
        {"index past uint32",
         doc(R"("meshes":[{"positions":[0,0,0,1,0,0,0,1,0],"indices":[0,1,4294967296]}])"),
         "index 2 is not a vertex number"},
        {"position past float",
         doc(R"("meshes":[{"positions":[0,0,0,1e300,0,0,0,1,0],"indices":[0,1,2]}])"),
         "not a number"},
        {"duration past float",
         doc("\"meshes\":[" + kMesh + R"(],"animations":[{"duration":1e39,"tracks":[]}])"),
         "\"duration\" must be a positive"},
        {"clip name twice",
         doc("\"meshes\":[" + kMesh +
             R"(],"animations":[{"name":"a","duration":1,"tracks":[]},{"name":"a","duration":1,"tracks":[]}])"),
         "repeats the name \"a\""},
    };
}

class Sprite3DReaderTest : public Sprite3DFixture {};

TEST_F(Sprite3DReaderTest, BrokenDocumentsGiveNullAndALogLineNamingTheFile) {
    // Numbers the files so that each case has a path of its own, which its log line must then
    // name; a result for an earlier path cannot stand in for this one.
    int index = 0;
    for (const BrokenCase& broken : brokenCases()) {
        SCOPED_TRACE(broken.label);
        const std::string path = model("broken" + std::to_string(index++) + ".c3b", broken.text);
        // Created anew for each case, after the file is written, so front() below is the first
        // line that this case logged.
        testsupport::LogCapture log;
        // Both calls must fail whichever part is broken: a bad track also stops the sprite, and a
        // bad mesh also stops the animation.
        EXPECT_EQ(Sprite3D::create(path), nullptr);
        EXPECT_EQ(Animation3D::create(path), nullptr);
        // front() needs at least one line, so an empty log has to end the test here.
        ASSERT_FALSE(log.lines.empty());
        EXPECT_NE(log.lines.front().find(path), std::string::npos) << log.lines.front();
        EXPECT_TRUE(log.contains(broken.reason)) << log.lines.front();
    }
}

TEST_F(Sprite3DReaderTest, MissingFileGivesNullAndALogLine) {
    testsupport::LogCapture log;
    // No file is written under this path, and the log must say so, as distinct from the "empty or
    // unreadable" of a file that exists but holds nothing.
    EXPECT_EQ(Sprite3D::create("Planemodel/nowhere.c3b"), nullptr);
    EXPECT_EQ(Animation3D::create("Planemodel/nowhere.c3b"), nullptr);
    EXPECT_TRUE(log.hasLine("Model \"Planemodel/nowhere.c3b\": file not found"));
}

TEST_F(Sprite3DReaderTest, OptionalPartsTakeTheirDefaults) {
    // No nodes, normals or uvs: one root node, normals from the faces, uvs at 0.
    ModelData data;
    std::string error;
    // parse() takes the text itself, so no model file is written here. The reason for a failure
    // arrives in error, which the assertion prints.
    ASSERT_TRUE(ModelReader::parse(doc("\"meshes\":[" + kMesh + "]"), "t.c3b", data, error))
        << error;
    ASSERT_EQ(data.nodes.size(), 1u);
    ASSERT_EQ(data.meshes.size(), 1u);
    const engine::ModelMesh& mesh = data.meshes[0];
    // The triangle's edges (1,0,0) and (0,1,0) have the cross product (0,0,1), and its three
    // vertices all take that face normal.
    for (const engine::Vec3& normal : mesh.normals) {
        EXPECT_NEAR(normal.z, 1.0f, 1e-6f); // the counter-clockwise front faces +z
    }
    // Index 2 is the last vertex, so this also relies on the missing uvs being filled in for the
    // whole mesh.
    EXPECT_EQ(mesh.uvs[2], engine::Vec2(0, 0));
    EXPECT_TRUE(data.clips.empty());
    // The triangle's bounding box measures 1 x 1 x 0, so its diagonal is the square root of 2.
    EXPECT_NEAR(data.getBoundsDiagonal(), std::sqrt(2.0f), 1e-6f);
}

TEST_F(Sprite3DReaderTest, ClipsByNameAndTheUnnamedOne) {
    // Starts with the bracket that closes the "meshes" array opened where the document is put
    // together. The unnamed clip stands second on purpose: a lookup that simply took the first
    // clip would return a duration of 2 and not 8.
    const std::string clips = R"(],"animations":[
        {"name":"attack","duration":2,"tracks":[]},
        {"duration":8,"tracks":[]}])";
    const std::string path = model("clips.c3b", doc("\"meshes\":[" + kMesh + clips));
    Animation3D* unnamed = Animation3D::create(path);
    ASSERT_NE(unnamed, nullptr);
    EXPECT_FLOAT_EQ(unnamed->getDuration(), 8);
    Animation3D* attack = Animation3D::create(path, "attack");
    ASSERT_NE(attack, nullptr);
    EXPECT_FLOAT_EQ(attack->getDuration(), 2);

    testsupport::LogCapture log;
    // An unknown name gives null even though the file has clips; falling back to another clip
    // applies to the empty name alone.
    EXPECT_EQ(Animation3D::create(path, "dance"), nullptr);
    EXPECT_TRUE(log.contains("has no animation \"dance\""));

    // Only named clips: the empty name takes the first.
    const std::string named =
        model("named.c3b", doc("\"meshes\":[" + kMesh +
                               R"(],"animations":[{"name":"a","duration":3,"tracks":[]}])"));
    Animation3D* first = Animation3D::create(named);
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->getDuration(), 3);
    // No clips at all.
    EXPECT_EQ(Animation3D::create(model("none.c3b", doc("\"meshes\":[" + kMesh + "]"))), nullptr);
}

TEST_F(Sprite3DReaderTest, AMissingPictureDrawsUntexturedAndAMissingTextureFailsCreate) {
    const std::string path = model(
        "pic.c3b",
        doc(R"("meshes":[{"texture":"gone.png","positions":[0,0,0,1,0,0,0,1,0],"indices":[0,1,2]}])"));
    testsupport::LogCapture log;
    // What matters is who asked for the picture. One named inside the model may be missing and the
    // sprite is still made, with a log line.
    Sprite3D* sprite = Sprite3D::create(path);
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(log.contains("without its picture \"gone.png\""));
    // A texture that the caller passes in is required, so here the same model gives null.
    EXPECT_EQ(Sprite3D::create(path, "Planemodel/gone.png"), nullptr);
    EXPECT_TRUE(log.contains("texture \"Planemodel/gone.png\" cannot be loaded"));
}

TEST_F(Sprite3DReaderTest, TheShippedModelHasItsThreeSegments) {
    // The model belongs to the test assets and is not written by the fixture, so the reader finds
    // it only once their directory is on the search path.
    engine::FileUtils::getInstance()->addSearchPath(VANTOR_TEST_ASSETS);
    auto data = ModelReader::load("Planemodel/014.c3b");
    ASSERT_NE(data, nullptr);
    // findNode() and findClip() give an index, or a negative number when nothing matches, so at
    // least 0 means found.
    for (const char* part : {"chest", "cockpit", "nose", "wing_L", "wing_R", "fin_L", "fin_R"}) {
        EXPECT_GE(data->findNode(part), 0) << part;
    }
    const int unnamed = data->findClip("");
    // Stops the test before a negative index could be cast to std::size_t, where it would become a
    // huge one.
    ASSERT_GE(unnamed, 0);
    EXPECT_NEAR(data->clips[static_cast<std::size_t>(unnamed)].duration, 8.33f, 1e-4f);
    EXPECT_GE(data->findClip("planeToRobot"), 0);
    EXPECT_GE(data->findClip("robotAttack"), 0);
    EXPECT_GE(data->findClip("robotToPlane"), 0);
    for (const engine::ModelMesh& mesh : data->meshes) {
        EXPECT_EQ(mesh.texture, "Planemodel/hero_yellow.png") << mesh.name;
    }
    // The search path was added to the shared instance, so that instance is dropped and the path
    // does not carry over into later tests.
    engine::FileUtils::destroyInstance();
}

} // namespace
