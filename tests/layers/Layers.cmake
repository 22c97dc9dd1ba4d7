# The program's layers, bottom up, and which of them each may include: the colour values, the
# colour model, the widget layer, the pictures, the selector panel, the program. Nothing includes
# a layer above it, and the widget layer sees the colour values alone, not the colour model.
# Folders are relative to the source tree; a file belongs to the longest folder that holds it.
set(MIVELO_LAYERS value color toolkit resources selector app)
set(MIVELO_LAYER_value_DIR color/value)
set(MIVELO_LAYER_color_DIR color)
set(MIVELO_LAYER_toolkit_DIR toolkit)
set(MIVELO_LAYER_resources_DIR resources)
set(MIVELO_LAYER_selector_DIR selector)
set(MIVELO_LAYER_app_DIR app)

set(MIVELO_LAYER_value_MAY "")
set(MIVELO_LAYER_color_MAY value)
set(MIVELO_LAYER_toolkit_MAY value)
set(MIVELO_LAYER_resources_MAY value color toolkit)
set(MIVELO_LAYER_selector_MAY value color toolkit resources)
set(MIVELO_LAYER_app_MAY value color toolkit resources selector)

# Layers that use no Qt at all, and layers of headers alone.
set(MIVELO_LAYERS_WITHOUT_QT value color)
set(MIVELO_HEADER_ONLY_LAYERS value)

# The layer that `file` (absolute) belongs to in `out`, or "" for a file of no layer.
function(mivelo_layer_of file source_dir out)
  set(found "")
  set(found_length 0)
  foreach(layer IN LISTS MIVELO_LAYERS)
    set(dir "${source_dir}/${MIVELO_LAYER_${layer}_DIR}/")
    string(LENGTH "${dir}" length)
    string(FIND "${file}" "${dir}" at)
    if(at EQUAL 0 AND length GREATER found_length)
      set(found ${layer})
      set(found_length ${length})
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()
