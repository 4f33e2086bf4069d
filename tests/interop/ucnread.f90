! ucnread: an independent reader of concentration files for the interoperability tests.
!
!   ucnread STYLE FILE NCOL NROW
!
! Reads every pair of a layer header and its layer values with the language's own unformatted
! I/O: plain sequential READs for the record-framed style (1), stream access for the raw style (2).
! Prints every field and value as the exact listing that 'ucndump --exact' prints (reals as the
! hexadecimal of their bit patterns), and stops with status 1 and a message on standard error when
! a record cannot be read or a header's counts differ from NCOL and NROW.
program ucnread
  use, intrinsic :: iso_fortran_env, only: int32, real32, iostat_end, output_unit
  use listing
  implicit none
  integer(int32) :: style, ncol, nrow
  integer(int32) :: int1, int2, int3, columns, rows, layer
  real(real32) :: time_value
  character(len=16) :: label
  real(real32), allocatable :: values(:, :)
  character(len=1024) :: path, message
  integer :: unit, ios, pair
  integer(kind=8) :: position, file_size

  program_name = 'ucnread'
  usage = 'ucnread STYLE FILE NCOL NROW'
  style = int_argument(1)
  call get_command_argument(2, path)
  ncol = int_argument(3)
  nrow = int_argument(4)
  allocate (values(max(ncol, 0), max(nrow, 0)))

  unit = open_concentration_file(trim(path), style, 'old', 'read')
  inquire (file=trim(path), size=file_size)

  pair = 0
  do
    pair = pair + 1
    if (style == 2) inquire (unit=unit, pos=position)
    read (unit, iostat=ios, iomsg=message) int1, int2, int3, time_value, label, columns, rows, layer
    if (ios == iostat_end) then
      ! A clean end lies between two pairs; in the raw style no byte may be left over.
      if (style == 2 .and. position - 1 /= file_size) call fail('partial layer header at the end')
      exit
    end if
    if (ios /= 0) call fail('layer header of pair '//itoa(pair)//': '//trim(message))
    if (columns /= ncol .or. rows /= nrow) then
      call fail('layer header of pair '//itoa(pair)//' gives '//itoa(columns)//' x '// &
                itoa(rows)//', expected '//itoa(ncol)//' x '//itoa(nrow))
    end if
    read (unit, iostat=ios, iomsg=message) values
    if (ios /= 0) call fail('layer values of pair '//itoa(pair)//': '//trim(message))

    call list_pair(output_unit, int1, int2, int3, time_value, label, columns, rows, layer, values)
  end do
  close (unit)

end program ucnread
