#pragma once
// The colour translation layer: light colours given to widgets become the dark palette's
// the moment a widget is made or changed, classic widgets get dark defaults, every new
// root is styled and every new toplevel gets a dark title bar when first shown.

#include "tk/value.hpp"
#include "tk/widget.hpp"

namespace theme {

/// Puts the layer's hooks into the widget layer, once per process; later calls do nothing.
void install();

/// True when `widget` or one of its ancestors has raw_colors set; false for none.
bool _is_raw(const tk::Widget* widget);

/// `options` with light colours replaced by their dark counterparts for `widget`:
/// same length and order, unmatched values and non-text values unchanged.
tk::Options _translate(const tk::Widget& widget, tk::Options options);

/// The creation defaults of Tk command `command` that `options` lacks, put in front.
void _add_defaults(const tk::Widget& parent, std::string_view command, tk::Options& options);

}  // namespace theme
