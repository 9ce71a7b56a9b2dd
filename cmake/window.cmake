# The window program: the Qt layer over velkaron_core, and its executable.
find_package(Qt6 REQUIRED COMPONENTS Widgets)

# Form methods of every subsystem join the window layer by their file name.
file(GLOB VELKARON_UI_SOURCES CONFIGURE_DEPENDS
  app/*.cpp app/*.h
  picture/*_form.cpp export/*_form.cpp collect/*_form.cpp settings/*_form.cpp
  platform/ui_services*.cpp platform/ui_services*.h
  resources/*.qrc)
list(FILTER VELKARON_UI_SOURCES EXCLUDE REGEX "/app/main\\.cpp$")

add_library(velkaron_ui STATIC ${VELKARON_UI_SOURCES})
target_link_libraries(velkaron_ui PUBLIC velkaron_core Qt6::Widgets)
set_target_properties(velkaron_ui PROPERTIES AUTOMOC ON AUTORCC ON)

add_executable(velkaron WIN32 app/main.cpp)
target_link_libraries(velkaron PRIVATE velkaron_ui)
set_target_properties(velkaron PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
