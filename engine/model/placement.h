// An object's placement carried to its surfaces, and the placement angles recovered from it.
#pragma once

#include "engine/model/object_table.h"

// Recomputes what follows from the object's placement: the global reference point (when the
// bounding sphere is in use) and both global matrices of every surface.
void setobj(ObjectRecord* object);

// The z-y-z angles in degrees that rebuild the object's local-to-global rotation through the
// activation order (rotate z by alpha, then y by beta, then z by gamma). Where several sign
// choices fit equally the first of the search order wins, so the triple is often the dual
// (alpha +- 180, -beta, gamma +- 180) of the one that was placed. When angles of fewer digits
// rebuild both of the object's matrices bit for bit (a placement typed as short numbers), those
// are given, so that a saved placement comes back exactly.
void objectOrientationAngles(const ObjectRecord* object, double& alpha, double& beta,
                             double& gamma);

// Places the object by `pose`: keeps it and builds both placement matrices from it alone (move to
// the origin, then turn about z, y and z). The caller then runs setobj.
void placeByPose(ObjectRecord* object, const ObjectRecord::Pose& pose);

// After a command has changed the object's matrices by a product (a turn or a move in some
// frame): takes the pose they show and builds the matrices again from it, so that the pose a
// save writes rebuilds them to the last bit. The caller then runs setobj.
void settlePose(ObjectRecord* object);
