#pragma once
// The picture generator's registry: one pattern drawer per manifest name.
#include <functional>
#include <map>
#include <string>

#include "graph/art.h"
#include "platform/graph_dat.h"
#include "render/picture_manifest.h"

namespace art {

// Draws pattern `index` into `img`, a clear image of the pattern size; `rng`
// is seeded from the picture's name and the index, so output never depends
// on drawing order.
using PatternDrawer = std::function<void(Img& img, int index, Rng& rng)>;
using Registry = std::map<std::string, PatternDrawer>;

// Each module adds the drawers of its pictures.
void add_figure_pictures(Registry& r);
void add_weapon_pictures(Registry& r);
void add_world_pictures(Registry& r);
void add_item_pictures(Registry& r);
void add_hud_pictures(Registry& r);
void add_menu_pictures(Registry& r);

const Registry& registry();

// Draws every pattern of entry into one picture laid out as a grid; false with
// a message when the name has no drawer.
bool draw_picture(const PictureEntry& entry, GraphPicture& out, std::string* error);

}  // namespace art
