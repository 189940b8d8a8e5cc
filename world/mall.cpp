// The game state: defaults, spending, value, rating and the footprint charges.
#include "world/mall.h"

cMall::cMall() {
    reset();
}
cMall::~cMall() {}
void cMall::reset() {
    cash = NEW_MALL_CASH;
}
void cMall::spend(i32 amount) {
    cash -= amount;
}
i32 cMall::effective_appeal() const {
    return appeal;
}
i32 cMall::compute_value() {
    return value;
}
i32 cMall::compute_rating() const {
    return 0;
}
i32 cMall::total_cell_presence() const {
    return 0;
}
i32 cMall::scan_area(i32, i32, i32, i32, bool) const {
    return 0;
}
bool cMall::claim_footprint(const Footprint&, u16) {
    return false;
}
bool cMall::release_footprint(const Footprint&) {
    return false;
}
void cMall::set_name(const char*) {}
void cMall::set_manager_name(const char*) {}
void replace_mall(cMall* mall) {
    (void)mall;
}
