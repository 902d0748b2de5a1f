option(PCC_SANITIZE_THREAD "Build with ThreadSanitizer (the tsan preset)" OFF)
if(PCC_SANITIZE AND PCC_SANITIZE_THREAD)
  message(FATAL_ERROR "ThreadSanitizer does not go with AddressSanitizer: choose one")
endif()

if(PCC_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# The sound player and the terminal host run threads of their own.
if(PCC_SANITIZE_THREAD)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
