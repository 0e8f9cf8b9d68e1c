#pragma once
// The whole gizmo library.

#include <gizmo/array.hpp>
#include <gizmo/context.hpp>
#include <gizmo/gizmos.hpp>
#include <gizmo/math.hpp>
#include <gizmo/primitives.hpp>
#include <gizmo/queries.hpp>
#include <gizmo/shapes.hpp>
