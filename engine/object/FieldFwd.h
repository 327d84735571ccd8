#pragma once
// Forward declarations for headers that declare enum names or field lists without
// including the heavy field codecs (engine/object/FieldCodec.h).

namespace engine {
template <class E>
struct EnumEntry;
template <class T>
class FieldList;
}  // namespace engine
