#pragma once
// "Write to file" (--dev): the current fields of a template instance go back into its
// template file, changing only the values that differ from what the file gives, in place:
// the rest of the file keeps its layout, key order and numbers as written, so a diff shows
// only the tuned values.
//
// What is written: component fields (numbers, vectors, colours, flags, strings, enums,
// asset paths), the enabled flags of behaviours, and the placement and active flags of the
// objects below the root, including values given by "overrides" entries the file already
// has. Not written, each named in a warning line: references (they would have to name the
// file's ids), and changes inside instances of other template files that this file gives
// no override for. The root's own name and placement belong to whoever placed the
// instance, and stay as they are.
//
// A value that an enclosing file (a level) sets on this instance counts as unchanged: only
// what was tuned since the instance was made is written.
#include <string>

namespace engine {
class GameObject;
}

namespace forgeland::dev {

// `instanceRoot` must be the root of a template instance (engine::TemplateInstanceRootOf
// gives it for any of its objects). The file is replaced through a temporary file and a
// rename; on any failure `error` says why and the file is left as it was. True when the
// file is current (also when nothing differed, in which case it is not touched).
bool WriteInstanceToTemplate(const engine::GameObject& instanceRoot, std::string& error);
// The same for the innermost instance holding `object` (what the inspector has selected).
bool WriteInstanceHoldingToTemplate(const engine::GameObject& object, std::string& error);

}  // namespace forgeland::dev
