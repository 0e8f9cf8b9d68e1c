// The boot controller-pak menu (section 21): a small task world that serves the first controller
// whose pak reports status 6. The kernel's pak manager runs beside it and carries out what the
// menu asks; the two talk through a few bytes of the overlay's BSS.
#include "us_frontend/routines.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/game_state.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"

namespace us::frontend {
namespace {

// The menu is a set of tasks that share a few global bytes: the state, the highlighted option, the
// chosen controller and some flags. start_pak_menu waits, then build_pak_menu prepares input,
// reads every controller's pak status, picks the controller, creates the sprite tasks and hands
// over to pak_menu_step. Each step reads the buttons, calls one handler from a table and then
// clamps the option. The sprite steps run as tasks of their own and choose what to draw from the
// shared bytes, which they do not change, so a handler changes the screen just by writing a byte.
constexpr uint32_t pak_menu_section = 21;

constexpr int16_t build_delay_frames = 2;
constexpr uint32_t controllers = 4;
constexpr uint8_t served_pak_status = 6;
// Lies outside the indexes 0 to 3, so both a comparison with -1 and a test for a negative value
// detect it.
constexpr int8_t no_controller = -1;
// Menu input repeat: the buttons that repeat, the first delay and the interval.
constexpr uint16_t repeat_buttons = 0x0F00;
constexpr uint16_t repeat_first_delay = 18;
constexpr uint16_t repeat_interval = 4;
// The element every sprite step draws is the one its task keeps in local word +0x5C.
constexpr uint32_t element_local = (0x5C - 0x24) / 4;
constexpr uint8_t element_layer = 11;
constexpr uint8_t element_hidden = 0;
constexpr uint8_t element_shown = 2;
constexpr uint8_t caption_colour = 2;
constexpr uint8_t highlighted_colour = 7;
constexpr uint8_t plain_colour = 9;

// Menu states.
enum : int8_t {
    // The values also index pak_message_images, so a state that is added or moved needs its
    // message at the same position in that table.
    main_choice = 0,
    first_confirmation = 1,
    second_confirmation = 2,
    option_1_final = 3,
    option_2_confirmation = 4,
    option_2_final = 5,
};

int8_t state(uint8_t* rdram) { return ram::pak_menu_state(rdram); }

bool controller_set(uint8_t* rdram) { return ram::pak_menu_controller(rdram) != no_controller; }

// The lowest index wins: statuses 0, 6, 6, 0 give controller 1. The result comes from the status
// table as it stands now, not from the controller chosen when the menu was built.
int8_t first_served_controller(const routine& r) {
    for (uint32_t i = 0; i < controllers; i++) {
        if (r.at(ram::pak_status_table, i) == served_pak_status) {
            return static_cast<int8_t>(i);
        }
    }
    return no_controller;
}

// Writes both bytes together, so that a state entered this way starts with a known cursor and not
// with the one left by the state before.
void set_menu(uint8_t* rdram, int8_t next_state, int8_t option) {
    ram::pak_menu_state(rdram) = next_state;
    ram::pak_menu_option(rdram) = option;
}

// Handlers: the task and its object; they act on the state and option bytes.

// Every confirmation starts on its second option, so confirming again without moving the cursor
// goes back to the main choice.
void pak_menu_confirm(uint8_t* rdram, recomp_context* ctx) {
    // The state selects the meaning of the option. Option 0 of the main choice needs two further
    // confirmations, option 1 takes effect at once, and option 2 needs one.
    const routine r(rdram, ctx, fn::pak_menu_confirm);
    if (!controller_set(rdram)) {
        return;
    }
    const int8_t option = ram::pak_menu_option(rdram);
    switch (state(rdram)) {
    case main_choice:
        if (option == 0) {
            set_menu(rdram, first_confirmation, 1);
        } else if (option == 1) {
            // No handler in the menu leads out of this state: neither this switch nor move_option
            // has a case for it, and show_option hides the choices while it lasts.
            ram::pak_menu_state(rdram) = option_1_final;
            ram::pak_option_1_taken(rdram) = 1;
        } else if (option == 2) {
            ram::pak_menu_state(rdram) = option_2_confirmation;
        }
        break;
    case first_confirmation:
        if (option == 0) {
            set_menu(rdram, second_confirmation, 1);
        } else {
            set_menu(rdram, main_choice, 0);
        }
        break;
    case second_confirmation:
        if (option == 0) {
            // The state stays at second_confirmation; this flag is what records the decision. It
            // is set before the call, so whatever the call runs already sees it.
            ram::pak_operation_confirmed(rdram) = 1;
            r.call(kernel::fn::pak_recheck_id, ram::pak_menu_controller(rdram).get(), 1);
        } else {
            set_menu(rdram, main_choice, 0);
        }
        break;
    case option_2_confirmation:
        if (option == 0) {
            // The state moves on before the manager is closed. show_pak_menu_frame hides its
            // sprite in this state.
            ram::pak_menu_state(rdram) = option_2_final;
            r.call(kernel::fn::close_pak_manager);
        } else {
            set_menu(rdram, main_choice, 0);
        }
        break;
    default:
        break;
    }
}

// The cursor moves in every state that offers a choice; the clamp after the handler keeps it
// in range.
void move_option(const routine& r, int8_t step) {
    // The two final states are left out, so the cursor stands still there.
    const int8_t s = state(r.rdram());
    if (s == main_choice || s == first_confirmation || s == second_confirmation || s == option_2_confirmation) {
        // The sum is stored without a range check, so the byte can hold -1 or 3 until
        // pak_menu_step clamps it later in the same call.
        ram::pak_menu_option(r.rdram()) = static_cast<int8_t>(ram::pak_menu_option(r.rdram()) + step);
    }
    // The result is 1 just for a negative state. All the named states are 0 or more, so they give
    // 0.
    r.ret(uint32_t{s < 0});
}
void pak_menu_prev(uint8_t* rdram, recomp_context* ctx) { move_option(routine(rdram, ctx, fn::pak_menu_prev), -1); }
void pak_menu_next(uint8_t* rdram, recomp_context* ctx) { move_option(routine(rdram, ctx, fn::pak_menu_next), 1); }

// Building the routine object is the whole body: input that reaches one of these handlers leaves
// the state and option as they are. Each of the four has its own routine id.
void pak_menu_ignore(uint8_t* rdram, recomp_context* ctx) { routine(rdram, ctx, fn::pak_menu_ignore); }
void pak_menu_ignore_b(uint8_t* rdram, recomp_context* ctx) {
    routine(rdram, ctx, fn::pak_menu_ignore_b);
}
void pak_menu_ignore_c(uint8_t* rdram, recomp_context* ctx) {
    routine(rdram, ctx, fn::pak_menu_ignore_c);
}
void pak_menu_ignore_d(uint8_t* rdram, recomp_context* ctx) {
    routine(rdram, ctx, fn::pak_menu_ignore_d);
}

// Puts the menu back to its starting values, then chooses the controller. The status table must be
// filled before this runs, because the choice is made from it.
void find_pak_menu_controller(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_pak_menu_controller);
    set_menu(rdram, main_choice, 0);
    ram::pak_operation_confirmed(rdram) = 0;
    ram::pak_option_1_taken(rdram) = 0;
    ram::pak_result_a_shown(rdram) = 0;
    ram::pak_result_b_shown(rdram) = 0;
    ram::pak_menu_controller(rdram) = first_served_controller(r);
}

// Passes the controller number on to check_save_pak and returns the low byte of its answer, the
// form in which build_pak_menu stores it in the status table.
void read_pak_status(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::read_pak_status);
    r.ret(r.call<uint8_t>(engine::fn::check_save_pak, r.arg<uint8_t>()));
}

// Building is put off by build_delay_frames, 2, by handing build_pak_menu to wait_frames_then as
// the routine to continue with.
void start_pak_menu(uint8_t* rdram, recomp_context* ctx) {
    routine(rdram, ctx, fn::start_pak_menu).call(fn::wait_frames_then, fn::build_pak_menu, build_delay_frames);
}

// One-time setup that ends by replacing itself with the per-frame step. The order matters from the
// status loop on: statuses, then the controller, then the sprites.
void build_pak_menu(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_pak_menu);
    r.call(engine::fn::reset_side0_setup);
    r.call(fn::set_input_repeat, repeat_buttons, repeat_first_delay, repeat_interval);
    r.at(ram::input_repeat_records, 0).flags() = 0;
    r.span<uint8_t>(ram::controller_use_bytes, 1)[0] = 1;
    r.call(s17::fn::reset_block_pools);
    r.call(engine::fn::reset_screen_state, ram::pak_menu_screen_data);
    r.call(engine::fn::set_front_end_flag_08);
    r.view<game_state>(game_state_addr).scheduler_running() = 1;
    // All four entries are refreshed, since first_served_controller may look at each of them and
    // would otherwise judge a port by an old value.
    for (uint32_t i = 0; i < controllers; i++) {
        r.at(ram::pak_status_table, i) = r.call<uint8_t>(fn::read_pak_status, uint8_t(i));
    }
    // Runs before any sprite task is created, so the sprites' first steps find the reset state and
    // option and not leftovers.
    r.call(fn::find_pak_menu_controller);
    for (const uint32_t script : ram::pak_menu_sprite_scripts) {
        r.call(fn::create_sprite_task, script);
    }
    r.call(fn::set_next_step, fn::pak_menu_step);
}

// The clamp runs after the handler in the same frame, so a confirmation that leaves the cursor
// on option 2 shows option 1 at once.
void pak_menu_step(uint8_t* rdram, recomp_context* ctx) {
    // The order is input, handler, clamp. The handler is given this step's own two arguments, the
    // task and its object.
    const routine r(rdram, ctx, fn::pak_menu_step);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    // Must come before the record is read, so that the buttons below are this frame's.
    r.call(fn::update_menu_input);
    const uint16_t buttons = r.span<uint16_t>(us::ram::setup_repeat_record(rdram), 1)[0];
    // Turns the button bits into a small code, which is the index of the handler to call.
    const uint32_t code = r.call<uint8_t>(fn::read_menu_input6, buttons);
    r.call(fn_addr{r.at(ram::pak_menu_handlers, code).get()}, task, object);
    // Read after the handler, so a state just entered brings its own limit: options 0 to 2 in the
    // main choice, 0 to 1 elsewhere. In the main choice, moving on from 2 gives 3 and is cut to 2;
    // moving back from 0 gives -1 and is raised to 0.
    const int32_t limit = state(rdram) == main_choice ? 2 : 1;
    ram::pak_menu_option(rdram) = r.call<int8_t>(engine::fn::clamp_int, int32_t{ram::pak_menu_option(rdram)}, 0, limit);
}

// Sprite steps: the task, then its sprite. Each ends with the sprite's frame.

struct sprite_step {
    // Held by reference: the step object is valid just while run_sprite_step is running and must
    // not be kept.
    const routine& r;
    fe_task task;
    sprite_record sprite;

    // The task's local word holds the element's address, so the view is made afresh at each use.
    gfx2d_element element() const { return r.view<gfx2d_element>(task.local(element_local)); }
    void show_element(int16_t x, int16_t y, uint32_t image) const {
        r.call(scene3d::fn::init_element_with_image, task.local(element_local).get(), x, y, element_layer, image);
    }
    void hide_element() const { element().draw_state() = element_hidden; }
    void show_sprite(bool shown) const { sprite.draw_state() = shown ? draw_state_sprite : draw_state_hidden; }
    void end_frame() const { r.call(fn::update_sprite, sprite.addr(), sprite.motion_record().get()); }
};

// Wraps the part common to all sprite steps. The body may return early, as several do after hiding
// their element, and end_frame still runs, so the sprite is updated in every case.
template <typename Body>
void run_sprite_step(uint8_t* rdram, recomp_context* ctx, const routine_id& id, Body body) {
    const routine r(rdram, ctx, id);
    const auto [task, sprite] = r.args<fe_task, sprite_record>();
    const sprite_step step{r, task, sprite};
    body(step);
    step.end_frame();
}

// Searches the status table on each step and does not use the stored controller, so the frame goes
// away as soon as no entry is 6 any more.
void show_pak_menu_frame(uint8_t* rdram, recomp_context* ctx) {
    run_sprite_step(rdram, ctx, fn::show_pak_menu_frame, [](const sprite_step& s) {
        s.show_sprite(first_served_controller(s.r) != no_controller && state(s.r.rdram()) != option_2_final);
    });
}

// With no controller served there is no caption to show.
void show_pak_caption(uint8_t* rdram, recomp_context* ctx) {
    run_sprite_step(rdram, ctx, fn::show_pak_caption, [](const sprite_step& s) {
        // The sign must be tested before the cast below, which would turn -1 into a huge index.
        const int8_t controller = ram::pak_menu_controller(s.r.rdram());
        if (controller < 0) {
            s.hide_element();
            return;
        }
        s.show_element(48, 60, s.r.at(ram::pak_caption_images, static_cast<uint32_t>(controller)));
        s.element().colour() = caption_colour;
    });
}

void show_pak_message(uint8_t* rdram, recomp_context* ctx) {
    run_sprite_step(rdram, ctx, fn::show_pak_message, [](const sprite_step& s) {
        // Widening through int32_t keeps the sign, so a negative state becomes a very large index
        // and not one that looks like 255.
        const uint32_t menu_state = static_cast<uint32_t>(static_cast<int32_t>(state(s.r.rdram())));
        s.show_element(48, 80, s.r.at(ram::pak_message_images, menu_state));
    });
}

// Draws one of the three options. With the main choice and the option byte at 1, option 1 gets
// colour 7 and options 0 and 2 get colour 9.
void show_option(const sprite_step& s, uint32_t option, int16_t x) {
    uint8_t* rdram = s.r.rdram();
    const int8_t menu_state = state(rdram);
    // The element follows its sprite: while the sprite is hidden, the element is hidden too.
    if (s.sprite.draw_state() != draw_state_hidden && menu_state != option_1_final) {
        // Both tables are indexed by the same 0 to 2, because the step for option 2 also draws
        // during confirmations if its sprite is visible.
        const uint32_t* images =
            menu_state == main_choice ? ram::pak_option_images_main : ram::pak_option_images_confirm;
        s.show_element(x, 128, images[option]);
        const gfx2d_element e = s.element();
        e.colour() = ram::pak_menu_option(rdram) == static_cast<int8_t>(option) ? highlighted_colour : plain_colour;
        e.draw_state() = element_shown;
        return;
    }
    s.hide_element();
    if (menu_state == option_1_final) {
        // Hiding the sprite as well makes the change last: the test above then fails on later
        // steps, and nothing in this routine shows the sprite again.
        s.show_sprite(false);
    }
}
void show_pak_option_0(uint8_t* rdram, recomp_context* ctx) {
    run_sprite_step(rdram, ctx, fn::show_pak_option_0, [](const sprite_step& s) { show_option(s, 0, 56); });
}
void show_pak_option_1(uint8_t* rdram, recomp_context* ctx) {
    run_sprite_step(rdram, ctx, fn::show_pak_option_1, [](const sprite_step& s) { show_option(s, 1, 120); });
}
void show_pak_option_2(uint8_t* rdram, recomp_context* ctx) {
    run_sprite_step(rdram, ctx, fn::show_pak_option_2, [](const sprite_step& s) { show_option(s, 2, 208); });
}

void show_pak_option_help(uint8_t* rdram, recomp_context* ctx) {
    run_sprite_step(rdram, ctx, fn::show_pak_option_help, [](const sprite_step& s) {
        // The help images describe the main choice, so they are hidden during every confirmation
        // and final state.
        if (state(s.r.rdram()) != main_choice) {
            s.hide_element();
            return;
        }
        const uint32_t option = static_cast<uint32_t>(static_cast<int32_t>(ram::pak_menu_option(s.r.rdram())));
        // The image array is indexed directly, so the range is checked first. A negative option
        // has become a huge unsigned number by now and fails the same check.
        s.r.require_index(option, 3, "menu option");
        s.show_element(48, 160, ram::pak_option_help_images[option]);
    });
}

void show_while_pak_controller_set(uint8_t* rdram, recomp_context* ctx) {
    run_sprite_step(rdram, ctx, fn::show_while_pak_controller_set,
                    [](const sprite_step& s) { s.show_sprite(controller_set(s.r.rdram())); });
}

// Both results use this routine and the same screen position; they differ in flag and image. The
// flag is passed as an accessor and read on every step.
void show_result(const sprite_step& s, const global<uint8_t>& shown, uint32_t image) {
    if (controller_set(s.r.rdram()) && shown(s.r.rdram()) != 0) {
        s.show_element(56, 112, image);
    } else {
        s.hide_element();
    }
}
void show_pak_result_a(uint8_t* rdram, recomp_context* ctx) {
    run_sprite_step(rdram, ctx, fn::show_pak_result_a,
                    [](const sprite_step& s) { show_result(s, ram::pak_result_a_shown, ram::pak_result_a_image); });
}
void show_pak_result_b(uint8_t* rdram, recomp_context* ctx) {
    run_sprite_step(rdram, ctx, fn::show_pak_result_b,
                    [](const sprite_step& s) { show_result(s, ram::pak_result_b_shown, ram::pak_result_b_image); });
}

// A script routine: the sprite, then its motion record.
void set_pak_element_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_pak_element_image);
    // The first argument, the sprite, is not needed. The motion record leads to the task that owns
    // the sprite, and that task's local word leads to the element.
    const sprite_motion m = std::get<1>(r.args<uint32_t, sprite_motion>());
    const fe_task owner = r.view<fe_task>(m.owner_task());
    r.call(scene3d::fn::return_first_argument, owner.local(element_local).get(), ram::pak_element_data, 1);
    // The script gets a fixed 0, whatever the call above returns.
    r.ret(0);
}

} // namespace

// The routines have internal linkage, so this table is how they are reached by name from outside.
// A new routine must be added here as well as defined.
routine_table boot_pak_menu_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(show_pak_menu_frame),
        US_ROUTINE(show_pak_caption),
        US_ROUTINE(show_pak_message),
        US_ROUTINE(show_pak_option_0),
        US_ROUTINE(show_pak_option_1),
        US_ROUTINE(show_pak_option_2),
        US_ROUTINE(show_pak_option_help),
        US_ROUTINE(show_while_pak_controller_set),
        US_ROUTINE(show_pak_result_a),
        US_ROUTINE(show_pak_result_b),
        US_ROUTINE(start_pak_menu),
        US_ROUTINE(build_pak_menu),
        US_ROUTINE(pak_menu_step),
        US_ROUTINE(pak_menu_confirm),
        US_ROUTINE(pak_menu_ignore),
        US_ROUTINE(pak_menu_ignore_b),
        US_ROUTINE(pak_menu_ignore_c),
        US_ROUTINE(pak_menu_prev),
        US_ROUTINE(pak_menu_next),
        US_ROUTINE(pak_menu_ignore_d),
        US_ROUTINE(find_pak_menu_controller),
        US_ROUTINE(read_pak_status),
        US_ROUTINE(set_pak_element_image),
    };
    return {pak_menu_section, table};
}

} // namespace us::frontend
