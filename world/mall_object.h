// The base of every placeable object and catalogue entry (atriums, goods, entrances, lifts, map
// objects, store fixtures, specials, special-event objects): footprint, cost, placement
// transform, the model and its animation, the record every subclass writes first, and the
// loading of models from model descriptors.
#pragma once

#include "engine/platform/maths.h"
#include "engine/platform/types.h"
#include "world/list_node.h"
#include "world/object_ops.h"

#include <initializer_list>

class cBinFile;
class cModel;

constexpr i32 KIND_PLAIN = 0;
constexpr i32 KIND_ATRIUM = 1;
constexpr i32 KIND_COMMOD = 2;
constexpr i32 KIND_ENTRANCE = 3;
constexpr i32 KIND_LIFT = 4;
constexpr i32 KIND_MAP_OBJECT = 5;
constexpr i32 KIND_SPECIAL = 6;
constexpr i32 KIND_EVENT_OBJECT = 7;

// Render flags of every placeable model.
constexpr u32 MALL_MODEL_RENDER_FLAGS = 193;

class cMallObject : public cListNode {
  public:
    cMallObject();
    // Frees the names and the model; does not unlink.
    ~cMallObject() override;

    virtual i32 kind() const { return KIND_PLAIN; }
    // Ages the object and advances its animation.
    virtual void update(f32 dt);
    // Draws the model under parent (the world passes the object's own transform) with flags.
    virtual void draw(const Transform* parent, u32 flags);
    // The base record; answer the failed reads or writes.
    virtual i32 load(cBinFile* file, i32 version);
    virtual i32 save(cBinFile* file);
    virtual void set_position(i32 x, i32 y, i32 floor);

    // The defaults of a new object; frees nothing.
    void reset();
    void set_model_name(const char* name);
    void set_anim_name(const char* name);
    // Loads anim_file into the model, bound to the hierarchy's own root, and plays sequence 2.
    void load_animation();
    i32 get_rotation() const { return rotation; }
    // Rotation row by row, then the translation.
    void set_transform(const f32 values[12]);
    // transform := transform followed by t.
    void apply_transform(const Transform& t);
    // Stands the model on its footprint: x-extent rule, or with turned_axis the entrances'
    // rule (the z extent at odd rotations).
    void fit_to_footprint(bool turned_axis = false);
    // model := a deep copy of the template's node tree, with the names copied and the
    // animation started.
    void copy_model_of(const cMallObject* from);
    Footprint footprint() const;

    char* model_file = nullptr; // owned; as the table or record names it
    char* anim_file = nullptr;  // owned
    cModel* model = nullptr;    // owned
    Transform transform;
    u8 size_x = 1; // tiles along x at rotations 0 and 2
    u8 size_y = 1; // tiles along z at rotations 0 and 2
    i16 cost = 0;
    f32 age = 0;
    i32 grid_x = 0;
    i32 grid_y = 0;
    i32 floor = 1;
    i32 rotation = 0;
    bool placeholder = false; // the start-up head of a catalogue, which the first entry replaces

  protected:
    // The clone's share of a template: footprint size, rotation, cost and a copy of the model.
    void copy_placeable_fields_to(cMallObject* c) const;
    // The base record, then the model it names loaded from the folder in place of the old one;
    // answers the failed reads, a missing model counting as one (with stand_in an empty model
    // then takes its place).
    u32 load_with_model(cBinFile* f, i32 version, const char* folder, bool stand_in);
};

// A model from a model descriptor file (hierarchy path, translation, rotation), wrapped in a
// plain node carrying the descriptor's transform. Null when the file cannot be opened or its
// hierarchy names a path outside the data folder.
cModel* load_model_file(const char* path);
// load_model_file of folder\name below the base directory; null (with a log line) for a name
// that is not a plain relative name.
cModel* load_model_from(const char* folder, const char* name);
// Names from tables and files: non-empty, relative, no drive, no "..", no empty part.
bool is_plain_relative_name(const char* name);
// An animation name: "-" or empty for none; otherwise a plain relative name from the base
// directory, which may start with one separator.
bool is_valid_anim_name(const char* name);

// Appends a template to a catalogue whose head may be the start-up placeholder, which it then
// replaces (and deletes).
void append_to_catalogue(cListNode** head, cMallObject* entry);
// The first entry of a catalogue with that id, or null; the placeholder is never found.
cMallObject* find_in_catalogue(cListNode* head, i32 id);
// The first entry with that model file (compared without regard to case), or null.
cMallObject* find_by_model(cListNode* head, const char* model_file);
// Deletes every entry of a list and clears the head.
void delete_list(cListNode** head);

// Record fields: each read or write answers 1 when it failed.
u32 rec_read(cBinFile* f, u8* v);
u32 rec_read(cBinFile* f, i16* v);
u32 rec_read(cBinFile* f, u16* v);
u32 rec_read(cBinFile* f, i32* v);
u32 rec_read(cBinFile* f, u32* v);
u32 rec_read(cBinFile* f, f32* v);
// A string into an owned text (replacing the old one; delete[]).
u32 rec_read_string(cBinFile* f, char** text);
// Ids in files lie in 0 to MAX_SAVED_ID. A game hands out one id per object it makes, far fewer
// than a billion; the rest of the range leaves the counters room to go on from the largest id read.
constexpr i32 MAX_SAVED_ID = 1 << 30;
// A name, then an id as 32 bits, raising *next_id above the id read; an id outside 0 to
// MAX_SAVED_ID counts as a failed read and leaves *next_id alone.
u32 rec_read_name_and_id(cBinFile* f, char** name, i32* id, i32* next_id);
// Whether every tally of sales, items or visits read lies in 0 to MAX_MONEY: each sale adds to
// them, and one near the i32 limit would pass it.
bool tallies_in_range(std::initializer_list<i32> tallies);
// The counter's id, moving the counter on; at the top of its range it stays there, so that it
// never wraps.
i32 take_next_id(i32* counter);
u32 rec_write(cBinFile* f, u8 v);
u32 rec_write(cBinFile* f, i16 v);
u32 rec_write(cBinFile* f, u16 v);
u32 rec_write(cBinFile* f, i32 v);
u32 rec_write(cBinFile* f, u32 v);
u32 rec_write(cBinFile* f, f32 v);
u32 rec_write_string(cBinFile* f, const char* text);

// Replaces an owned text with a copy (null for null).
void replace_text(char** field, const char* text);
