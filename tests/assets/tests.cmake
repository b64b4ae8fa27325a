# The generated prefabs under assets/ match what assets/tools/gen_prefabs.py writes today.
find_package(Python3 COMPONENTS Interpreter REQUIRED)
add_test(NAME assets.generated_prefabs_up_to_date
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/assets/tools/gen_prefabs.py --check)
add_test(NAME assets.generated_prefabs_check_names_differences
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/assets/gen_check_test.py
          ${CMAKE_SOURCE_DIR}/assets/tools/gen_prefabs.py ${CMAKE_SOURCE_DIR}/assets)
# Every text of the scenes and prefabs reads in both languages: a Chinese text has its English
# replacement beside it, and no text of a Chinese scene is in English words alone.
add_test(NAME assets.scene_texts_in_both_languages
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/assets/english_texts_test.py ${CMAKE_SOURCE_DIR}/assets)
# The facade and shop-front pictures match what assets/tools/gen_textures.py paints today.
add_test(NAME assets.generated_textures_up_to_date
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/assets/tools/gen_textures.py --check)
add_test(NAME assets.generated_textures_check_compares_pixels
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/assets/gen_textures_check_test.py
          ${CMAKE_SOURCE_DIR}/assets/tools/gen_textures.py ${CMAKE_SOURCE_DIR}/assets)
# The garage's bikes and showroom match what assets/tools/gen_garage.py writes today.
add_test(NAME assets.generated_garage_up_to_date
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/assets/tools/gen_garage.py --check)
