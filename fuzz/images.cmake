foreach(module bmp tga ilbm jpeg)
  vrn_fuzz(image_${module} vrn_images)
endforeach()
