target_sources(lanesplitter PRIVATE
  app/main.cpp
  app/Autoplay.cpp
)
