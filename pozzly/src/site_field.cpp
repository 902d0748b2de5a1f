// The random site field: which sites are offered and how deep their pay zones lie.
#include "console/keyboard.h"
#include "console/screen.h"
#include "oil_game.h"
#include "site_tables.h"

namespace pozzly {

namespace {
void set_depth_class(SiteField& field, int site, int depth_class) {
  const DepthClass& zone = depth_classes[static_cast<std::size_t>(depth_class - 1)];
  const auto index = static_cast<std::size_t>(site);
  field.zone_top[index] = zone.zone_top;
  field.zone_bottom[index] = zone.zone_bottom;
  field.depth_class[index] = depth_class;
}
}  // namespace

void generate_site_field(OilGame& game) {
  console::locate(12, 30);
  console::print_text("ONE MOMENT PLEASE");

  SiteField& field = game.site;
  // Site 100 is drawn like the others although no key can pick it: it keeps the sequence of
  // draws for everything that follows.
  for (int site = 0; site < site_count; ++site) {
    const auto index = static_cast<std::size_t>(site);
    if (console::random_unit() < offer_cut) {
      field.site_status[index] = site_not_offered;
      continue;
    }
    field.site_status[index] = site_open;
    if (console::random_unit() < class_1_cut) {
      set_depth_class(field, site, 1);
    } else if (console::random_unit() < class_2_cut) {
      set_depth_class(field, site, 2);
    } else {
      set_depth_class(field, site, 3);
    }
  }
}

}  // namespace pozzly
