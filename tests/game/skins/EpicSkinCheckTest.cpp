// The content check of the skins' looks: a damaged copy of the project's content, checked as
// --check-content checks it, names each fault by file, object and field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/ContentCheck.h"
#include "support/TestEngine.h"

namespace {

namespace fs = std::filesystem;

nlohmann::json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

void WriteJson(const fs::path& file, const nlohmann::json& doc) { std::ofstream(file) << doc.dump(1); }

// The object of a template file at a path of names ("Runner/Models/Club/Epic101/Part0").
nlohmann::json& Object(nlohmann::json& doc, const std::string& path) {
    int parent = 0;
    nlohmann::json* found = nullptr;
    std::istringstream names(path);
    for (std::string name; std::getline(names, name, '/');) {
        found = nullptr;
        for (auto& o : doc["objects"])
            if (o["name"] == name && o.value("parent", 0) == parent) found = &o;
        if (!found) throw std::runtime_error("no object " + path);
        parent = (*found)["id"].get<int>();
    }
    return *found;
}

nlohmann::json& Component(nlohmann::json& object, const std::string& type, uint32_t skin = 0) {
    for (auto& c : object["components"])
        if (c["type"] == type && (skin == 0 || c.value("SkinID", 0u) == skin)) return c;
    throw std::runtime_error("no component " + type);
}

TEST(EpicSkinCheck, FaultsOfTheSkinsLooksAreNamedByFileObjectAndField) {
    testing_support::TempDir content;
    fs::copy(fs::path(ERA_SOURCE_DIR) / "content", content.Path(), fs::copy_options::recursive);
    const fs::path runnerFile = content.Path() / "PersonParent.json";
    nlohmann::json runner = ReadJson(runnerFile);
    const std::string models = "PersonParent/Runner/Models/";
    // A look's part names a material that does not exist.
    Component(Object(runner, models + "Club/Epic101/Part0"), "MeshRenderer")["material"] = "Materials/Skins/Nowhere";
    // A look tied to a skin the catalogue does not have: that skin then has no look either.
    Component(Object(runner, models + "Club"), "EpicGunSetter", 303)["SkinID"] = 999;
    // A look that is another model's.
    Component(Object(runner, models + "BronzeSword"), "EpicGunSetter",
              103)["EpicObj"] = {{"ref", Object(runner, models + "Spear/Epic104")["id"]}};
    // A look that draws nothing (an effect mount point).
    Component(Object(runner, models + "Spear"), "EpicGunSetter",
              104)["EpicObj"] = {{"ref", Object(runner, models + "Spear/Effect")["id"]}};
    // A look without the normal one to hide.
    Component(Object(runner, models + "Musket"), "EpicGunSetter", 301).erase("NorObj");
    WriteJson(runnerFile, runner);
    // The shop's preview model of a skin is missing, and another preview names a missing material.
    fs::remove(content.Path() / "Prefabs/Car/FrostAxe.json");
    const fs::path previewFile = content.Path() / "Prefabs/Car/JadeSpear.json";
    nlohmann::json preview = ReadJson(previewFile);
    Component(Object(preview, "JadeSpear/Part1"), "MeshRenderer")["material"] = "Materials/Skins/Nowhere";
    WriteJson(previewFile, preview);

    std::ostringstream out;
    EXPECT_EQ(app::RunContentCheck(content.Path(), out), 3);
    const std::string report = out.str();
    for (
        const char* expected : {
            "PersonParent.json: object 'PersonParent/Runner/Models/Club/Epic101/Part0': field 'MeshRenderer.material'",
            "PersonParent.json: object 'PersonParent/Runner/Models/Club': field 'EpicGunSetter.SkinID': skin 999 is "
            "not in the skin catalogue",
            "Config/ShopData.json: skin 303: field 'ID': no look on the runner",
            "PersonParent.json: object 'PersonParent/Runner/Models/BronzeSword': field 'EpicGunSetter.EpicObj': "
            "'Epic104' is not part of this model",
            "PersonParent.json: object 'PersonParent/Runner/Models/Spear': field 'EpicGunSetter.EpicObj': 'Effect' "
            "draws nothing",
            "PersonParent.json: object 'PersonParent/Runner/Models/Musket': field 'EpicGunSetter.NorObj': no object set",
            "Config/ShopData.json: skin 102: field 'Model': Prefabs/Car/FrostAxe cannot be loaded",
            "Prefabs/Car/JadeSpear.json: object 'JadeSpear/Part1': field 'MeshRenderer.material'",
        })
        EXPECT_NE(report.find(expected), std::string::npos) << expected << "\n" << report;
    EXPECT_EQ(report.find("skin 101: field 'ID'"), std::string::npos) << "skin 101 still has its look";
}

}  // namespace
