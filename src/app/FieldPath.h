#pragma once
// "COMPONENT.FIELD" paths of the driver, where FIELD may index arrays and records:
// "CardManager.cardProperty[3].currentCardLevel". Works on the JSON form of the field.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/Reflection.h"

namespace qv {

class FieldPath {
  public:
    struct Step {
        bool isIndex = false;
        std::size_t index = 0;
        std::string key;
    };

    // Throws DataError naming the problem when the text is not a field path.
    static FieldPath Parse(const std::string& text, bool needsComponent = true);

    const std::string& component() const { return component_; }
    const std::string& field() const { return field_; }
    const std::vector<Step>& steps() const { return steps_; }
    const std::string& text() const { return text_; }

    // The part of value the steps name; throws DataError naming the step that does not exist.
    const Json& Get(const Json& value) const;
    // Replaces that part in value (the caller decodes the whole value back through the field).
    void Set(Json& value, const Json& part) const;

  private:
    Json& Walk(Json& value) const;
    std::string component_, field_, text_;
    std::vector<Step> steps_;
};

}  // namespace qv
