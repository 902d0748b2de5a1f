# The one place where warning flags are set; every target of the project calls this.
function(pcc_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Werror
    -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wcast-qual
    -Wimplicit-fallthrough -Wmissing-declarations -Wnull-dereference)
endfunction()
