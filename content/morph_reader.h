#pragma once
// Shape changes prepared at load time: single morph targets and Morph Gizmo projects (difference
// arrays target minus base), and the bone blocks of an object (read and kept; nothing deforms with
// them).

struct Entity;
struct SceneText;

// At the start of "Morph_Gizmo_Render" in the scene text: reads the plug-in block and its project file
// into entity.gizmo and moves past the block's "EndPlugin" line (or to the end of the text).
void ReadGizmoBlock(SceneText& text, Entity& entity);
// At an "AddBone" line: reads one bone block; stops at the next "AddBone" or "ShadowOptions" line.
void ReadBoneBlock(SceneText& text, Entity& entity);
// Difference arrays of `target` minus `object` (points always; corner and polygon normals when the
// object needs them), allocated into the three destinations. False (nothing allocated) when the two
// objects' point, corner or polygon counts differ.
bool BuildMorphDeltas(const Entity& object, const Entity& target, float** pointDeltas,
                      float** cornerNormalDeltas, float** faceNormalDeltas);
